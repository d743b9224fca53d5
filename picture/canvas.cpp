#include "picture/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/font.h"

namespace armpanel {
namespace {

constexpr double kFarPixels = 100000.0;  // corners beyond this are held here: off any canvas

std::uint32_t blend(std::uint32_t under, std::uint32_t over, int alpha) {
    if (alpha >= kOpaque) return over;
    const int keep = kOpaque - alpha;
    auto channel = [&](int shift) {
        const int u = static_cast<int>(under >> shift & 0xFF), o = static_cast<int>(over >> shift & 0xFF);
        return static_cast<std::uint32_t>((u * keep + o * alpha) >> 8) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

void span(Canvas& c, int y, int x0, int x1, std::uint32_t colour, int alpha) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, c.width);
    if (y < c.first_row() || y >= c.end_row() || x0 >= x1) return;
    std::uint32_t* row = c.data() + static_cast<std::size_t>(y * c.width);
    if (alpha >= kOpaque) {
        std::fill(row + x0, row + x1, colour);
        return;
    }
    // as blend() for each pixel, red and blue side by side in one word (each sum stays under 2^16)
    const std::uint32_t keep = static_cast<std::uint32_t>(kOpaque - alpha), a = static_cast<std::uint32_t>(alpha);
    const std::uint32_t over_rb = (colour & 0xFF00FFu) * a, over_g = (colour & 0x00FF00u) * a;
    for (int x = x0; x < x1; ++x) {
        const std::uint32_t u = row[x];
        row[x] = (((u & 0xFF00FFu) * keep + over_rb) >> 8 & 0xFF00FFu) | (((u & 0x00FF00u) * keep + over_g) >> 8 & 0x00FF00u);
    }
}

// Floor division of a by a positive b.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// The first pixel whose centre lies at or right of sub-pixel x.
int first_pixel_from(std::int64_t x) {
    return static_cast<int>(floor_div(x - kSubPixel / 2 + kSubPixel - 1, kSubPixel));
}

}  // namespace

void Canvas::resize(int w, int h) {
    width = w;
    height = h;
    lent = nullptr;
    const std::size_t n = static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0));
    if (pixels.capacity() > 2 * n)
        std::vector<std::uint32_t>(n, 0).swap(pixels);  // a smaller picture gives the memory back
    else
        pixels.assign(n, 0);
}

void Canvas::paint_into(std::uint32_t* memory, int w, int h) {
    width = w;
    height = h;
    lent = memory;
    std::vector<std::uint32_t>().swap(pixels);
}

std::uint32_t scaled(std::uint32_t colour, int k) { return blend(0, colour, k); }

SubPoint sub_point(double x, double y) {
    x = std::clamp(x, -kFarPixels, kFarPixels);
    y = std::clamp(y, -kFarPixels, kFarPixels);
    return {static_cast<std::int32_t>(std::lround(x * kSubPixel)), static_cast<std::int32_t>(std::lround(y * kSubPixel))};
}

void fill_rect(Canvas& c, int x, int y, int w, int h, std::uint32_t colour, int alpha) {
    for (int row = std::max(y, c.first_row()); row < std::min(y + h, c.end_row()); ++row) span(c, row, x, x + w, colour, alpha);
}

void fill_gradient(Canvas& c, int y0, int y1, std::uint32_t top, std::uint32_t bottom) {
    const int n = std::max(y1 - y0, 1);
    for (int y = std::max(y0, c.first_row()); y < std::min(y1, c.end_row()); ++y)
        span(c, y, 0, c.width, blend(top, bottom, (y - y0) * kOpaque / n), kOpaque);
}

namespace {

// Where an edge from u down to v (u.y < v.y) crosses the row centres, in sub-pixels: the same
// floor division for every row, stepped a row at a time without dividing.
class EdgeStep {
public:
    EdgeStep(SubPoint u, SubPoint v, std::int64_t yc) : dy_(std::int64_t{v.y} - u.y) {
        const std::int64_t dx = std::int64_t{v.x} - u.x, num = dx * (yc - u.y);
        x_ = u.x + floor_div(num, dy_);
        rest_ = num - (x_ - u.x) * dy_;
        step_ = floor_div(dx * kSubPixel, dy_);
        step_rest_ = dx * kSubPixel - step_ * dy_;
    }
    std::int64_t x() const { return x_; }
    void next_row() {
        rest_ += step_rest_;
        const bool carry = rest_ >= dy_;  // as likely as not: no branch
        x_ += step_ + carry;
        rest_ -= carry ? dy_ : 0;
    }

private:
    std::int64_t dy_, x_, rest_, step_, step_rest_;  // rest_ and step_rest_ in 0..dy_-1
};

}  // namespace

void fill_triangle(Canvas& c, SubPoint a, SubPoint b, SubPoint d, std::uint32_t colour, int alpha) {
    SubPoint p[3] = {a, b, d};
    std::sort(std::begin(p), std::end(p), [](SubPoint l, SubPoint r) { return l.y < r.y; });
    // rows whose centre lies in [top, bottom); each crosses the long edge and one of the short
    // ones, half-open, so that a corner's row is counted once
    const int y_first = std::max(first_pixel_from(p[0].y), c.first_row());
    const int y_end = std::min(first_pixel_from(p[2].y), c.end_row());
    if (y_first >= y_end) return;
    const std::int64_t yc0 = std::int64_t{y_first} * kSubPixel + kSubPixel / 2;
    EdgeStep longest(p[0], p[2], yc0);
    // the short edge of the first row, and from the middle corner's row on, the other one
    bool below_middle = yc0 >= p[1].y;
    EdgeStep other = below_middle ? EdgeStep(p[1], p[2], yc0) : EdgeStep(p[0], p[1], yc0);
    for (int y = y_first; y < y_end; ++y) {
        const std::int64_t yc = std::int64_t{y} * kSubPixel + kSubPixel / 2;
        if (!below_middle && yc >= p[1].y) {
            below_middle = true;
            other = EdgeStep(p[1], p[2], yc);
        }
        std::int64_t x0 = longest.x(), x1 = other.x();
        if (x0 > x1) std::swap(x0, x1);
        span(c, y, first_pixel_from(x0), first_pixel_from(x1), colour, alpha);
        longest.next_row();
        other.next_row();
    }
}

void draw_line(Canvas& c, double x0, double y0, double x1, double y1, std::uint32_t colour, int width, int alpha) {
    // wholly above or below the band (a pixel's rounding to spare): nothing to clip
    if (std::max(y0, y1) + width + 1 <= c.first_row() || std::min(y0, y1) - 1 >= c.end_row()) return;
    // clipped to the canvas widened by the pen (Liang-Barsky)
    const double lo_x = -width, lo_y = -width, hi_x = c.width + width, hi_y = c.height + width;
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double ps[4] = {-dx, dx, -dy, dy};
    const double qs[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
    for (int i = 0; i < 4; ++i) {
        if (ps[i] == 0) {
            if (qs[i] < 0) return;
            continue;
        }
        const double t = qs[i] / ps[i];
        if (ps[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return;
    }
    const int ax = static_cast<int>(std::lround(x0 + t0 * dx)), ay = static_cast<int>(std::lround(y0 + t0 * dy));
    const int bx = static_cast<int>(std::lround(x0 + t1 * dx)), by = static_cast<int>(std::lround(y0 + t1 * dy));
    // rows ay..by and the pen under them: nothing to do when all of them are outside the band
    if (std::max(ay, by) + width <= c.first_row() || std::min(ay, by) >= c.end_row()) return;
    // Bresenham; the pen is a width x width square to the lower right of each point
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    int err = ex + ey, x = ax, y = ay;
    for (;;) {
        for (int row = y; row < y + width; ++row) span(c, row, x, x + width, colour, alpha);
        if (x == bx && y == by) break;
        const int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            x += sx;
        }
        if (e2 <= ex) {
            err += ex;
            y += sy;
        }
    }
}

void frame_rect(Canvas& c, int x, int y, int w, int h, std::uint32_t colour) {
    fill_rect(c, x, y, w, 1, colour);
    fill_rect(c, x, y + h - 1, w, 1, colour);
    fill_rect(c, x, y, 1, h, colour);
    fill_rect(c, x + w - 1, y, 1, h, colour);
}

int draw_text(Canvas& c, int x, int y, const char* text, std::uint32_t colour) {
    // only the glyphs' rows within the band
    const int r0 = std::max(c.first_row() - y, 0), r1 = std::min(c.end_row() - y, kGlyphSize);
    if (r0 >= r1) return x + text_width(text);
    for (; *text; ++text, x += kGlyphSize) {
        const std::uint8_t* rows = glyph(static_cast<unsigned char>(*text));
        for (int r = r0; r < r1; ++r)
            for (int b = 0; b < kGlyphSize; ++b)
                if (rows[r] & (0x80 >> b)) span(c, y + r, x + b, x + b + 1, colour, kOpaque);
    }
    return x;
}

int text_width(const char* text) { return static_cast<int>(std::strlen(text)) * kGlyphSize; }

}  // namespace armpanel
