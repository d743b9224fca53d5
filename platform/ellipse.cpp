#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/raster.h"

namespace armpanel {
namespace {

using Wide = __int128;  // squares of products of radii of up to 2^31

// Largest w with w * w <= n (n >= 0).
std::int64_t isqrt(Wide n) {
    auto w = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(n)));
    while (w > 0 && Wide{w} * w > n) --w;
    while (Wide{w + 1} * (w + 1) <= n) ++w;
    return w;
}

// The disc is every (dx, dy) with dx^2 ry^2 + dy^2 rx^2 <= rx^2 ry^2 + rx ry: the ellipse grown by
// about half a pixel, so that small circles come out round. Half-width of row dy, -1 if empty.
struct Ellipse {
    std::int64_t rx, ry;

    std::int64_t half_width(std::int64_t dy) const {
        if (dy < -ry || dy > ry) return -1;
        if (ry == 0) return rx;
        const Wide rx2 = Wide{rx} * rx, ry2 = Wide{ry} * ry;
        const Wide room = rx2 * ry2 + Wide{rx} * ry - Wide{dy} * dy * rx2;
        return room < 0 ? -1 : isqrt(room / ry2);
    }
};

}  // namespace

// Filled in the fill colour; every pixel of the disc with a neighbour outside it (left, right,
// above or below) is the outline, in the drawing colour.
void fillellipse(int x, int y, int xradius, int yradius) {
    const Ellipse e{std::abs(std::int64_t{xradius}), std::abs(std::int64_t{yradius})};
    const int outline = draw_state().colour;
    const int face = fill_paint_colour();
    const std::int64_t first = std::max<std::int64_t>(-e.ry, -std::int64_t{y});
    const std::int64_t last = std::min<std::int64_t>(e.ry, kScreenHeight - 1 - std::int64_t{y});
    bool drawn = false;
    for (std::int64_t dy = first; dy <= last; ++dy) {
        const std::int64_t half = e.half_width(dy);
        if (half < 0) continue;
        const std::int64_t inner = std::min({half - 1, e.half_width(dy - 1), e.half_width(dy + 1)});
        const std::int64_t row = y + dy;
        if (inner >= 0) drawn |= fill_span(row, x - inner, x + inner, face);
        drawn |= fill_span(row, x - half, x - inner - 1, outline);
        drawn |= fill_span(row, x + inner + 1, x + half, outline);
    }
    if (drawn) frame_touch();
}

}  // namespace armpanel
