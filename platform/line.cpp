#include <cstdint>
#include <cstdlib>

#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/raster.h"

namespace armpanel {
namespace {

using Wide = __int128;  // products of two coordinate differences of up to 2^32 each

// Pixels of a line whose major axis is x, from (xa, ya) to (xb, yb) with xa <= xb: on every
// column the row nearest the ideal line, a tie rounded towards (xb, yb). Only the columns on
// the screen are visited, so far-away end points cost nothing. True if anything was written.
template <bool Steep>
bool draw_major(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, int colour) {
    constexpr std::int64_t kMajorSize = Steep ? kScreenHeight : kScreenWidth;
    const std::int64_t run = xb - xa;
    const std::int64_t rise = yb > ya ? yb - ya : ya - yb;
    const std::int64_t step = yb > ya ? 1 : -1;
    const std::int64_t from = std::max<std::int64_t>(xa, 0);
    const std::int64_t to = std::min<std::int64_t>(xb, kMajorSize - 1);
    bool drawn = false;
    for (std::int64_t x = from; x <= to; ++x) {
        const Wide t = x - xa;
        const auto offset = static_cast<std::int64_t>((2 * t * rise + run) / (2 * Wide{run}));
        const std::int64_t y = ya + step * offset;
        const std::int64_t sx = Steep ? y : x, sy = Steep ? x : y;
        if (on_screen(sx, sy)) {
            plot(sx, sy, colour);
            drawn = true;
        }
    }
    return drawn;
}

bool draw_line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int colour) {
    if (y1 == y2) return fill_span(y1, std::min(x1, x2), std::max(x1, x2), colour);
    const std::int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const std::int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
    // Walk from the end with the smaller major coordinate, so both directions give the same pixels.
    if (dx >= dy) return x1 <= x2 ? draw_major<false>(x1, y1, x2, y2, colour) : draw_major<false>(x2, y2, x1, y1, colour);
    return y1 <= y2 ? draw_major<true>(y1, x1, y2, x2, colour) : draw_major<true>(y2, x2, y1, x1, colour);
}

}  // namespace

void line(int x1, int y1, int x2, int y2) {
    if (draw_line(x1, y1, x2, y2, draw_state().colour)) frame_touch();
}

void rectangle(int x1, int y1, int x2, int y2) {
    const int c = draw_state().colour;
    bool drawn = draw_line(x1, y1, x2, y1, c);
    drawn |= draw_line(x2, y1, x2, y2, c);
    drawn |= draw_line(x2, y2, x1, y2, c);
    drawn |= draw_line(x1, y2, x1, y1, c);
    if (drawn) frame_touch();
}

}  // namespace armpanel
