#include "backends/window/window_geometry.h"

#include <algorithm>

#include "platform/frame.h"

namespace armpanel {

int fitting_scale(int desktop_w, int desktop_h) {
    int scale = 1;
    while (scale < kLargestScale && kScreenWidth * (scale + 1) <= desktop_w && kScreenHeight * (scale + 1) <= desktop_h)
        ++scale;
    return scale;
}

namespace {

// The panel and beside it on its right the companion, the pair centred across; each window
// centred down the desk, the companion at most as tall as the desk.
PairPlace side_by_side(const WindowRect& desk, int scale, const CompanionSize& c, int overlap) {
    const int pw = kScreenWidth * scale, ph = kScreenHeight * scale;
    const int cw = std::min(c.w, desk.w), ch = std::max(std::min(c.h, desk.h), std::min(c.min_h, c.h));
    const int across = pw + cw - overlap;
    const int px = desk.x + std::max(0, (desk.w - across) / 2);
    const int py = desk.y + std::max(0, (desk.h - ph) / 2);
    const int cy = std::clamp(py, desk.y, std::max(desk.y, desk.y + desk.h - ch));
    return {scale, {px, py, pw, ph}, {px + pw - overlap, cy, cw, ch}};
}

}  // namespace

PairPlace place_pair(const WindowRect& desk, int scale, const CompanionSize& c) {
    const bool asked = scale > 0;
    if (!asked) {
        scale = 1;
        while (scale < kLargestScale && kScreenWidth * (scale + 1) + c.w <= desk.w &&
               kScreenHeight * (scale + 1) <= desk.h)
            ++scale;
    }
    scale = std::clamp(scale, 1, kLargestScale);
    const int pw = kScreenWidth * scale, ph = kScreenHeight * scale;
    if (pw + c.w <= desk.w) return side_by_side(desk, scale, c, 0);
    // below the panel, the pair centred down the desk and each window across it
    const int ch_below = std::min(c.h, desk.h - ph);
    if (ch_below >= c.min_h && c.w <= desk.w) {
        const int py = desk.y + (desk.h - ph - ch_below) / 2;
        return {scale,
                {desk.x + std::max(0, (desk.w - pw) / 2), py, pw, ph},
                {desk.x + (desk.w - c.w) / 2, py + ph, c.w, ch_below}};
    }
    // over the panel's free right-hand columns, as much of them as the companion needs
    const int overlap = std::clamp(pw + c.w - desk.w, 0, pw - kPanelFreeColumn * scale);
    PairPlace place = side_by_side(desk, scale, c, overlap);
    if (place.panel.x + pw - overlap + c.w > desk.x + desk.w) {
        // still too wide: the panel at the desk's left, the companion narrowed to the rest
        place.panel.x = desk.x;
        place.companion.x = desk.x + pw - overlap;
        place.companion.w = std::max(1, desk.x + desk.w - place.companion.x);
    }
    return place;
}

WindowRect letterbox_picture(int window_w, int window_h, int picture_w, int picture_h) {
    if (window_w <= 0 || window_h <= 0 || picture_w <= 0 || picture_h <= 0) return WindowRect{0, 0, 0, 0};
    const int whole = std::min(window_w / picture_w, window_h / picture_h);
    if (whole >= 1) {
        const int w = picture_w * whole, h = picture_h * whole;
        return WindowRect{(window_w - w) / 2, (window_h - h) / 2, w, h};
    }
    int w = window_w;
    int h = window_w * picture_h / picture_w;
    if (window_w * picture_h > window_h * picture_w) {  // wider than the picture: bars left and right
        h = window_h;
        w = window_h * picture_w / picture_h;
    }
    return WindowRect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

void window_to_frame(const WindowRect& picture, int wx, int wy, int* fx, int* fy) {
    if (picture.w <= 0 || picture.h <= 0) {
        *fx = *fy = 0;
        return;
    }
    const int dx = std::clamp(wx - picture.x, 0, picture.w - 1);
    const int dy = std::clamp(wy - picture.y, 0, picture.h - 1);
    *fx = dx * kScreenWidth / picture.w;
    *fy = dy * kScreenHeight / picture.h;
}

}  // namespace armpanel
