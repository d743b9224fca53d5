// A picture of colour numbers scaled into 32-bit window pixels: whole factors pixel for pixel,
// a picture smaller than the frame by the mean of the frame pixels each window pixel covers.
#pragma once
#include <cstdint>

#include "backends/window/window_geometry.h"
#include "platform/frame.h"

namespace armpanel {

// Where red, green and blue sit in a 32-bit window pixel, and the bits always set.
struct PixelLayout {
    int r_shift, g_shift, b_shift;
    std::uint32_t fixed;
};

// The source picture: colour numbers, row-major, and the colours they show.
struct Picture {
    const std::uint8_t* pixels;
    int width, height;
    const Rgb* colours;  // kColours entries
};

// Draws the source rows [row0, row1) and columns [col0, col1) of `src`, shown in the window at
// `place` (the whole picture's box in window pixels), into `out` (the window's pixels, `pitch`
// bytes a row). Returns the window rectangle drawn.
WindowRect scale_rows(const Picture& src, int col0, int col1, int row0, int row1, const WindowRect& place, const PixelLayout& layout,
               std::uint32_t* out, int pitch);
// The window rectangle scale_rows draws for those rows and columns, drawing nothing.
WindowRect scaled_rect(const Picture& src, int col0, int col1, int row0, int row1, const WindowRect& place);
// Whether the picture fills `place` at a whole factor (each picture pixel a square).
bool whole_factor(const Picture& src, const WindowRect& place);

}  // namespace armpanel
