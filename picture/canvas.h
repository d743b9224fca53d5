// The painter's pixel buffer (0x00RRGGBB per pixel, row-major) and the painter's operations on it:
// spans, triangles with sub-pixel corners, lines, rectangles and 8 x 8 text, each optionally
// blended over what is there. Everything is clipped to the buffer and to its band of rows, so
// that a picture can be painted a band at a time, each band the same as in a whole painting.
#pragma once
#include <climits>
#include <cstdint>
#include <vector>

namespace armpanel {

constexpr int kSubPixel = 16;  // triangle corners in sixteenths of a pixel
constexpr int kOpaque = 256;   // blend weight of a colour that covers what is under it

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // its own memory, unless it paints into memory lent to it
    std::uint32_t* lent = nullptr;      // width * height pixels someone else owns (a window's surface)
    int band_top = 0;           // the painter changes rows band_top..band_bottom-1 only
    int band_bottom = INT_MAX;

    // Its own memory of that size, all black.
    void resize(int w, int h);
    // Paints into `memory` (w * h pixels, rows one after another) from now on, its own given back.
    void paint_into(std::uint32_t* memory, int w, int h);
    std::uint32_t* data() { return lent ? lent : pixels.data(); }
    const std::uint32_t* data() const { return lent ? lent : pixels.data(); }
    int first_row() const { return band_top > 0 ? band_top : 0; }
    int end_row() const { return band_bottom < height ? band_bottom : height; }
    std::uint32_t at(int x, int y) const { return data()[static_cast<std::size_t>(y * width + x)]; }
};

constexpr std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}
// The colour with each channel scaled by k/256 (k up to 256).
std::uint32_t scaled(std::uint32_t colour, int k);

// A corner on the canvas in sixteenths of a pixel; a pixel's centre is at (16x + 8, 16y + 8).
struct SubPoint {
    std::int32_t x, y;
};
SubPoint sub_point(double x, double y);

void fill_rect(Canvas& c, int x, int y, int w, int h, std::uint32_t colour, int alpha = kOpaque);
// Rows y0..y1-1 filled with a vertical blend from `top` to `bottom`.
void fill_gradient(Canvas& c, int y0, int y1, std::uint32_t top, std::uint32_t bottom);
// Every pixel whose centre lies inside the triangle (top-left rule: shared edges are filled once).
void fill_triangle(Canvas& c, SubPoint a, SubPoint b, SubPoint d, std::uint32_t colour, int alpha = kOpaque);
// A line between two points given in pixels, `width` pixels thick (1 or more).
void draw_line(Canvas& c, double x0, double y0, double x1, double y1, std::uint32_t colour, int width = 1,
               int alpha = kOpaque);
void frame_rect(Canvas& c, int x, int y, int w, int h, std::uint32_t colour);
// Text in the built-in 8 x 8 glyphs, top-left at (x, y); gives the x where it ends.
int draw_text(Canvas& c, int x, int y, const char* text, std::uint32_t colour);
// The width of that text.
int text_width(const char* text);

}  // namespace armpanel
