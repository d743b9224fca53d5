/*
 * Fills a rectangle, edges included, row by row, with its corners given in any order.
 */
#include <algorithm>
#include <cstdint>

#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/raster.h"

namespace armpanel {

void bar(int x1, int y1, int x2, int y2) {
    const std::int64_t top = std::max(std::min(y1, y2), 0);
    const std::int64_t bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    const int colour = fill_paint_colour();
    bool drawn = false;
    for (std::int64_t y = top; y <= bottom; ++y) drawn |= fill_span(y, std::min(x1, x2), std::max(x1, x2), colour);
    // The frame is marked as changed only if at least one span reported drawing.
    if (drawn) frame_touch();
}

}  // namespace armpanel
