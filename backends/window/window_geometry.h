// Where the frame sits in the window: the starting scale and the letterboxed picture.
#pragma once

namespace armpanel {

constexpr int kLargestScale = 8;  // a whole factor beyond any desktop we meet

struct Box {
    int x, y, w, h;
    bool operator==(const Box&) const = default;
};

// The largest whole factor at which the frame fits a desktop of this size (at least 1).
int fitting_scale(int desktop_w, int desktop_h);
// A picture in the window, centred: at the largest whole factor that fits, so every picture
// pixel is a square of the same size; in a window smaller than the picture, the largest
// rectangle of the picture's proportions.
Box letterbox_picture(int window_w, int window_h, int picture_w, int picture_h);
// A window point in frame pixels, clamped to the frame.
void window_to_frame(const Box& picture, int wx, int wy, int* fx, int* fy);

}  // namespace armpanel
