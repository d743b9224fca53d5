// Where the frame sits in the window: the starting scale and the letterboxed picture.
#pragma once

namespace armpanel {

constexpr int kLargestScale = 8;  // a whole factor beyond any desktop we meet

struct WindowRect {
    int x, y, w, h;
    bool operator==(const WindowRect&) const = default;
};

// The largest whole factor at which the frame fits a desktop of this size (at least 1).
int fitting_scale(int desktop_w, int desktop_h);

// The panel's columns from this one rightwards hold none of its controls or readouts; a second
// window that cannot go beside or below may cover them, and nothing left of them.
constexpr int kPanelFreeColumn = 606;

// A second window wanted beside the panel: its size, and the least height it can still use.
struct CompanionSize {
    int w = 0, h = 0, min_h = 0;
};

struct PairPlace {
    int scale;  // the panel's
    WindowRect panel, companion;
};

// Both windows on the desktop's usable area `desk`, the companion never over the panel's controls.
// Side by side at the panel's largest whole scale at which both fit across (or `scale` when above
// 0), the pair centred; too narrow even at scale 1, the companion below the panel if it fits,
// else beside it over the panel's free right-hand columns. A companion taller than the desk is
// shortened, down to its least height.
PairPlace place_pair(const WindowRect& desk, int scale, const CompanionSize& companion);
// A picture in the window, centred: at the largest whole factor that fits, so every picture
// pixel is a square of the same size; in a window smaller than the picture, the largest
// rectangle of the picture's proportions.
WindowRect letterbox_picture(int window_w, int window_h, int picture_w, int picture_h);
// A window point in frame pixels, clamped to the frame.
void window_to_frame(const WindowRect& picture, int wx, int wy, int* fx, int* fy);

}  // namespace armpanel
