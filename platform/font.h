// The built-in 8 x 8 bitmap glyphs and the metrics of the small font drawn from them.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr int kGlyphSize = 8;           // glyph cells are 8 x 8 pixels
constexpr int kFirstGlyph = 32;         // codes with a glyph of their own: 32..126
constexpr int kLastGlyph = 126;
constexpr int kSmallDesignSize = 5;     // small-font size at which one glyph pixel is one screen pixel
constexpr int kSmallSpaceAdvance = 4;   // small-font advance of a space at the design size

// The eight rows of the glyph of `code`, top first, bit 7 the leftmost pixel. Codes without
// a glyph show a hollow box.
const std::uint8_t* glyph(unsigned char code);

// Columns of a glyph that hold ink: the first one and how many (0 for a blank glyph).
struct InkColumns {
    int first;
    int count;
};
InkColumns glyph_ink(unsigned char code);

// The small font: advance of one character and the height of a line, in pixels at `size`.
int small_advance(unsigned char code, int size);
int small_height(int size);

}  // namespace armpanel
