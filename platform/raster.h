// Clipped writes into the frame, shared by the drawing services.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/frame.h"

namespace armpanel {

inline bool on_screen(std::int64_t x, std::int64_t y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// One pixel, dropped off the screen; the caller bumps the generation.
inline void plot(std::int64_t x, std::int64_t y, int colour) {
    if (on_screen(x, y)) frame_pixels_mut()[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
}

// Columns x1..x2 of row y (x1 <= x2), clipped; true if anything was written.
inline bool fill_span(std::int64_t y, std::int64_t x1, std::int64_t x2, int colour) {
    if (y < 0 || y >= kScreenHeight) return false;
    x1 = std::max<std::int64_t>(x1, 0);
    x2 = std::min<std::int64_t>(x2, kScreenWidth - 1);
    if (x1 > x2) return false;
    std::memset(frame_pixels_mut() + y * kScreenWidth + x1, colour & 15, static_cast<std::size_t>(x2 - x1 + 1));
    return true;
}

// Rows y1..y2 of column x (y1 <= y2), clipped; true if anything was written.
inline bool fill_column(std::int64_t x, std::int64_t y1, std::int64_t y2, int colour) {
    if (x < 0 || x >= kScreenWidth) return false;
    y1 = std::max<std::int64_t>(y1, 0);
    y2 = std::min<std::int64_t>(y2, kScreenHeight - 1);
    std::uint8_t* column = frame_pixels_mut() + x;
    for (std::int64_t y = y1; y <= y2; ++y) column[y * kScreenWidth] = static_cast<std::uint8_t>(colour & 15);
    return y1 <= y2;
}

}  // namespace armpanel
