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

// The companion's size at factor `a` in a room of room_w x room_h window pixels: as large as the
// room holds up to its own size; false when its least size does not fit.
bool companion_fits(const CompanionSize& c, int a, int room_w, int room_h, int* w, int* h) {
    *w = std::min(c.w, room_w / a);
    *h = std::min(c.h, room_h / a);
    return *w >= c.min_w && *h >= c.min_h;
}

// The pair at panel scale p, the companion at the largest factor up to p that fits beside or
// below; false when it fits at none.
bool place_at(const WindowRect& desk, int p, const CompanionSize& c, PairPlace* out) {
    const int pw = kScreenWidth * p, ph = kScreenHeight * p;
    if (pw > desk.w || ph > desk.h) return false;
    for (int a = p; a >= 1; --a) {
        int bw = 0, bh = 0, uw = 0, uh = 0;
        const bool beside = companion_fits(c, a, desk.w - pw, desk.h, &bw, &bh);
        const bool below = companion_fits(c, a, desk.w, desk.h - ph, &uw, &uh);
        if (!beside && !below) continue;
        if (beside && (!below || bw * bh >= uw * uh)) {
            const int cw = bw * a, ch = bh * a;
            const int px = desk.x + (desk.w - pw - cw) / 2;
            const int py = desk.y + (desk.h - ph) / 2;
            const int cy = std::clamp(py, desk.y, desk.y + desk.h - ch);  // level with the panel's top, raised to fit
            *out = {p, a, PairLayout::beside, {px, py, pw, ph}, {px + pw, cy, cw, ch}};
        } else {
            const int cw = uw * a, ch = uh * a;
            const int py = desk.y + (desk.h - ph - ch) / 2;
            *out = {p, a, PairLayout::below, {desk.x + (desk.w - pw) / 2, py, pw, ph}, {desk.x + (desk.w - cw) / 2, py + ph, cw, ch}};
        }
        return true;
    }
    return false;
}

// Too small a desk for both apart: the panel at the desk's left at scale 1, the companion over
// its free right-hand columns as far as needed, narrowed to the desk.
PairPlace over_free_columns(const WindowRect& desk, const CompanionSize& c) {
    const int pw = kScreenWidth, ph = kScreenHeight;
    const int cw = std::min(c.w, desk.w), ch = std::max(std::min(c.h, desk.h), std::min(c.min_h, c.h));
    const int overlap = std::clamp(pw + cw - desk.w, 0, pw - kPanelFreeColumn);
    const int px = desk.x + std::max(0, (desk.w - (pw + cw - overlap)) / 2);
    const int py = desk.y + std::max(0, (desk.h - ph) / 2);
    const int cx = px + pw - overlap;
    const int cy = std::clamp(py, desk.y, std::max(desk.y, desk.y + desk.h - ch));
    return {1, 1, PairLayout::over_free_columns, {px, py, pw, ph}, {cx, cy, std::max(1, std::min(cw, desk.x + desk.w - cx)), ch}};
}

}  // namespace

PairPlace place_pair(const WindowRect& desk, int scale, const CompanionSize& c) {
    const int largest = scale > 0 ? std::min(scale, kLargestScale) : kLargestScale;
    PairPlace place{};
    for (int p = largest; p >= 1; --p)
        if (place_at(desk, p, c, &place)) return place;
    return over_free_columns(desk, c);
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
