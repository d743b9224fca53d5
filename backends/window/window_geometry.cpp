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

Box letterbox_picture(int window_w, int window_h, int picture_w, int picture_h) {
    if (window_w <= 0 || window_h <= 0 || picture_w <= 0 || picture_h <= 0) return Box{0, 0, 0, 0};
    const int whole = std::min(window_w / picture_w, window_h / picture_h);
    if (whole >= 1) {
        const int w = picture_w * whole, h = picture_h * whole;
        return Box{(window_w - w) / 2, (window_h - h) / 2, w, h};
    }
    int w = window_w;
    int h = window_w * picture_h / picture_w;
    if (window_w * picture_h > window_h * picture_w) {  // wider than the picture: bars left and right
        h = window_h;
        w = window_h * picture_w / picture_h;
    }
    return Box{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

void window_to_frame(const Box& picture, int wx, int wy, int* fx, int* fy) {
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
