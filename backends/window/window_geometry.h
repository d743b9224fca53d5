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
// The picture in the window, centred: the frame at the largest whole factor that fits, so every
// frame pixel is a square of the same size; in a window smaller than the frame, the largest
// picture of the frame's proportions.
Box letterbox(int window_w, int window_h);
// The same for a picture of any size.
Box letterbox_picture(int window_w, int window_h, int picture_w, int picture_h);
// A window point in frame pixels, clamped to the frame.
void window_to_frame(const Box& picture, int wx, int wy, int* fx, int* fy);

}  // namespace armpanel
