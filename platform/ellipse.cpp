#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/raster.h"

namespace armpanel {
namespace {

using Wide = __int128;

// Radii are held to this so that the products below fit 128 bits; only absurd ellipses notice.
constexpr std::int64_t kMaxRadius = std::int64_t{1} << 30;

// Largest w with w * w <= n (n >= 0).
std::int64_t isqrt(Wide n) {
    auto w = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(n)));
    while (w > 0 && Wide{w} * w > n) --w;
    while (Wide{w + 1} * (w + 1) <= n) ++w;
    return w;
}

// The disc is every pixel centre inside the ellipse of radii rx + 1/2 and ry + 1/2, so that small
// circles come out round: 4 dx^2 (2ry + 1)^2 + 4 dy^2 (2rx + 1)^2 <= (2rx + 1)^2 (2ry + 1)^2.
struct Ellipse {
    std::int64_t rx, ry;

    // Half-width of row dy, -1 if the row is empty.
    std::int64_t half_width(std::int64_t dy) const {
        if (dy < -ry || dy > ry) return -1;
        const Wide a2 = Wide{2 * rx + 1} * (2 * rx + 1), b2 = Wide{2 * ry + 1} * (2 * ry + 1);
        return isqrt(a2 * (b2 - 4 * Wide{dy} * dy) / (4 * b2));
    }
};

}  // namespace

// Filled in the fill colour; every pixel of the disc with a neighbour outside it (left, right,
// above or below) is the outline, in the drawing colour.
void fillellipse(int x, int y, int xradius, int yradius) {
    const Ellipse e{std::min(std::abs(std::int64_t{xradius}), kMaxRadius),
                    std::min(std::abs(std::int64_t{yradius}), kMaxRadius)};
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
