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

// The panel's columns from this one rightwards hold none of its controls or readouts; on a desk
// too small for the pair side by side or one under the other, a second window may cover them,
// and nothing left of them.
constexpr int kPanelFreeColumn = 606;

// A second window wanted beside the panel: its size at scale 1, and the least it can still use.
struct CompanionSize {
    int w = 0, h = 0, min_h = 0, min_w = 0;
};

enum class PairLayout { beside, below, over_free_columns };

struct PairPlace {
    int scale;            // the panel's
    int companion_scale;  // the companion's: its window shows min(w, h) pixels at this factor
    PairLayout layout;
    WindowRect panel, companion;
};

// Both windows on the desktop's usable area `desk`, neither over the other, both on the desk.
// The panel at its largest whole scale (at most `scale`, when above 0) at which the companion
// still fits at its least size, beside it on the right or under it; the companion at the
// largest scale up to the panel's at which it fits there, as large as the room allows up to its
// own size, and on the side where it gets more. The pair is centred. A desk that holds the pair
// in neither way even at scale 1 has the companion over the panel's free right-hand columns.
PairPlace place_pair(const WindowRect& desk, int scale, const CompanionSize& companion);
// A picture in the window, centred: at the largest whole factor that fits, so every picture
// pixel is a square of the same size; in a window smaller than the picture, the largest
// rectangle of the picture's proportions.
WindowRect letterbox_picture(int window_w, int window_h, int picture_w, int picture_h);
// A window point in frame pixels, clamped to the frame.
void window_to_frame(const WindowRect& picture, int wx, int wy, int* fx, int* fy);

}  // namespace armpanel
