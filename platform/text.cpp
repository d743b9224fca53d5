#include <algorithm>
#include <cstdint>

#include "platform/draw_state.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/raster.h"

namespace armpanel {
namespace {

bool bitmap_font(const DrawState& s) { return s.font == DEFAULT_FONT; }

int advance(unsigned char code, const DrawState& s) {
    return bitmap_font(s) ? kGlyphSize * s.size : small_advance(code, s.size);
}

int line_height(const DrawState& s) { return bitmap_font(s) ? kGlyphSize * s.size : small_height(s.size); }

std::int64_t width_of(const char* text, const DrawState& s) {
    std::int64_t w = 0;
    for (const char* p = text; *p; ++p) w += advance(static_cast<unsigned char>(*p), s);
    return w;
}

// Where a box of `extent` pixels starts against `anchor`: 0 from it, 1 centred on it, 2 ending on it.
std::int64_t place(std::int64_t anchor, std::int64_t extent, int justify) {
    if (justify == 1) return anchor - extent / 2;
    if (justify == 2) return anchor - extent + 1;
    return anchor;
}

constexpr int kMaxCell = kGlyphSize * kMaxTextSize;  // widest character cell, in pixels

// Which glyph column lies under each column u of a character cell `width` x `height`, as the bit
// of a glyph row that holds it (0: none): the bitmap font magnifies, the small font stretches
// the glyph's ink columns and one blank column over its advance.
void cell_columns(unsigned char code, int width, const DrawState& s, std::uint8_t* bit) {
    const InkColumns ink = glyph_ink(code);
    for (int u = 0; u < width; ++u) {
        const int col = bitmap_font(s) ? u / s.size : ink.first + u * (ink.count + 1) / width;
        bit[u] = !bitmap_font(s) && col >= ink.first + ink.count ? 0 : static_cast<std::uint8_t>(0x80 >> col);
    }
}

int glyph_row(int v, int height, const DrawState& s) { return bitmap_font(s) ? v / s.size : v * kGlyphSize / height; }

// Where the text lies on the screen: horizontal text runs right from (left, top); upward text
// is `length` pixels tall and runs up from its bottom row.
struct Placement {
    std::int64_t left, top, length;
    bool upwards;
};

// One character `cell` pixels wide starting `pen` pixels along the text, a glyph row at a time.
bool draw_cell(unsigned char code, std::int64_t pen, int cell, int height, const DrawState& s, const Placement& at) {
    std::uint8_t bit[kMaxCell];
    cell_columns(code, cell, s, bit);
    // screen position of cell column u along the text, and the columns of the cell on the screen
    const std::int64_t base = at.upwards ? at.top + at.length - 1 - pen : at.left + pen;
    const std::int64_t extent = at.upwards ? kScreenHeight : kScreenWidth;
    const std::int64_t u_from = std::max<std::int64_t>(0, at.upwards ? base - (extent - 1) : -base);
    const std::int64_t u_to = std::min<std::int64_t>(cell - 1, at.upwards ? base : extent - 1 - base);
    if (u_from > u_to) return false;
    const std::int64_t step = at.upwards ? -kScreenWidth : 1;
    const auto colour = static_cast<std::uint8_t>(s.colour & 15);
    bool drawn = false;
    for (int v = 0; v < height; ++v) {
        const std::int64_t across = (at.upwards ? at.left : at.top) + v;
        if (across < 0 || across >= (at.upwards ? kScreenWidth : kScreenHeight)) continue;
        const std::uint8_t row = glyph(code)[glyph_row(v, height, s)];
        if (!row) continue;
        const std::int64_t first = at.upwards ? (base - u_from) * kScreenWidth + across : across * kScreenWidth + base + u_from;
        std::uint8_t* out = frame_pixels_mut() + first;
        for (std::int64_t u = u_from; u <= u_to; ++u)
            if (row & bit[u]) {
                out[(u - u_from) * step] = colour;
                drawn = true;
            }
    }
    return drawn;
}

}  // namespace

void settextstyle(int font, int direction, int size) {
    DrawState& s = draw_state();
    s.font = font;
    s.direction = direction;
    s.size = std::clamp(size, 1, kMaxTextSize);
}

void settextjustify(int horiz, int vert) {
    draw_state().horiz = horiz;
    draw_state().vert = vert;
}

int textwidth(const char* text) { return text ? static_cast<int>(width_of(text, draw_state())) : 0; }

int textheight(const char*) { return line_height(draw_state()); }

// Justification places the box the text covers on the screen; text turned upwards (direction 1)
// is a box `height` wide and `width` high, its first character at the bottom.
void outtextxy(int x, int y, const char* text) {
    if (!text) return;
    const DrawState& s = draw_state();
    const bool upwards = s.direction == VERT_DIR;
    const std::int64_t width = width_of(text, s);
    const int height = line_height(s);
    const std::int64_t left = place(x, upwards ? height : width, s.horiz);
    const std::int64_t top = place(y, upwards ? width : height, 2 - s.vert);
    const Placement at{left, top, width, upwards};
    bool drawn = false;
    std::int64_t pen = 0;
    for (const char* p = text; *p; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        const int cell = advance(code, s);
        drawn |= draw_cell(code, pen, cell, height, s, at);
        pen += cell;
    }
    if (drawn) frame_touch();
}

}  // namespace armpanel
