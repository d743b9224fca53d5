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

// Glyph pixel under (u, v) of a character cell `width` x `height`: the bitmap font magnifies,
// the small font stretches the glyph's ink columns and one blank column over its advance.
bool ink_at(unsigned char code, int u, int v, int width, int height, const DrawState& s) {
    int col, row;
    if (bitmap_font(s)) {
        col = u / s.size;
        row = v / s.size;
    } else {
        const InkColumns ink = glyph_ink(code);
        col = ink.first + u * (ink.count + 1) / width;
        row = v * kGlyphSize / height;
        if (col >= ink.first + ink.count) return false;
    }
    return (glyph(code)[row] >> (kGlyphSize - 1 - col)) & 1;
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
    bool drawn = false;
    std::int64_t pen = 0;
    for (const char* p = text; *p; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        const int cell = advance(code, s);
        for (int v = 0; v < height; ++v)
            for (int u = 0; u < cell; ++u) {
                if (!ink_at(code, u, v, cell, height, s)) continue;
                const std::int64_t along = pen + u;
                const std::int64_t px = upwards ? left + v : left + along;
                const std::int64_t py = upwards ? top + width - 1 - along : top + v;
                if (on_screen(px, py)) {
                    plot(px, py, s.colour);
                    drawn = true;
                }
            }
        pen += cell;
    }
    if (drawn) frame_touch();
}

}  // namespace armpanel
