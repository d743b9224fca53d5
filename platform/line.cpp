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
// The row offset at column xa + t is floor((2 t rise + run) / (2 run)): worked out once for the
// first column visited, then carried from column to column by its remainder.
template <bool Steep>
bool draw_major(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, int colour) {
    constexpr std::int64_t kMajorSize = Steep ? kScreenHeight : kScreenWidth;
    constexpr std::int64_t kMinorSize = Steep ? kScreenWidth : kScreenHeight;
    const std::int64_t run = xb - xa;
    const std::int64_t rise = yb > ya ? yb - ya : ya - yb;
    const std::int64_t step = yb > ya ? 1 : -1;
    const std::int64_t from = std::max<std::int64_t>(xa, 0);
    const std::int64_t to = std::min<std::int64_t>(xb, kMajorSize - 1);
    if (from > to) return false;
    const std::int64_t divisor = 2 * run, increment = 2 * rise;  // increment <= divisor: rise <= run
    const Wide first = 2 * Wide{from - xa} * rise + run;
    auto offset = static_cast<std::int64_t>(first / divisor);
    auto remainder = static_cast<std::int64_t>(first % divisor);
    std::uint8_t* pixels = frame_pixels_mut();
    const auto c = static_cast<std::uint8_t>(colour & 15);
    bool drawn = false;
    for (std::int64_t x = from;; ++x) {
        const std::int64_t y = ya + step * offset;
        if (y >= 0 && y < kMinorSize) {
            pixels[Steep ? x * kScreenWidth + y : y * kScreenWidth + x] = c;
            drawn = true;
        }
        if (x == to) break;
        remainder += increment;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++offset;
        }
    }
    return drawn;
}

bool draw_line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int colour) {
    if (y1 == y2) return fill_span(y1, std::min(x1, x2), std::max(x1, x2), colour);
    if (x1 == x2) return fill_column(x1, std::min(y1, y2), std::max(y1, y2), colour);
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
