/*
 * Turns a block of colour-number pixels into 32-bit window pixels, and tells which window
 * rectangle that block occupies. scale_rows picks between two paths by whole_factor: scale_whole
 * repeats each source pixel as a square, scale_down averages the source pixels under each window
 * pixel. scaled_rect takes the same decision without drawing, and scale_down uses it for its own
 * bounds, so the two must stay in step. Nothing is kept between calls.
 */
#include "backends/window/frame_scale.h"

#include <algorithm>

namespace armpanel {
namespace {

// Each channel must fit in 8 bits, since nothing is masked here and a larger value would spill
// into its neighbour.
std::uint32_t pack(const PixelLayout& l, unsigned r, unsigned g, unsigned b) {
    return l.fixed | r << l.r_shift | g << l.g_shift | b << l.b_shift;
}

// First window column (or row) of source column (or row) `i` when `n` source pixels fill `len`.
int edge(int i, int n, int len) { return static_cast<int>(static_cast<std::int64_t>(i) * len / n); }

// The ranges are not clamped, so they must lie inside the picture, and the scaled block inside
// `out`.
WindowRect scale_whole(const Picture& src, int col0, int col1, int row0, int row1, const WindowRect& place, int factor,
                const PixelLayout& layout, std::uint32_t* out, int pitch) {
    std::uint32_t packed[kColours];
    // Packing the palette once leaves only a table lookup for each pixel.
    for (int c = 0; c < kColours; ++c) packed[c] = pack(layout, src.colours[c].r, src.colours[c].g, src.colours[c].b);
    const int x0 = place.x + col0 * factor, w = (col1 - col0) * factor;
    for (int row = row0; row < row1; ++row) {
        const std::uint8_t* in = src.pixels + row * src.width;
        // `pitch` counts bytes, so the row step is taken on a byte pointer; x0 counts pixels and
        // is added after the cast back.
        auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) +
                                                      std::ptrdiff_t{place.y + row * factor} * pitch) + x0;
        std::uint32_t* o = line;
        for (int col = col0; col < col1; ++col) {
            // The mask keeps a stray colour number inside the table.
            const std::uint32_t p = packed[in[col] & (kColours - 1)];
            for (int k = 0; k < factor; ++k) *o++ = p;
        }
        // Only the first window line of a row is built pixel by pixel; the other factor - 1 are
        // copies of it.
        for (int k = 1; k < factor; ++k)
            std::copy(line, line + w, reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(line) + std::ptrdiff_t{k} * pitch));
    }
    return WindowRect{x0, place.y + row0 * factor, w, (row1 - row0) * factor};
}

// Smaller than the picture: each window pixel is the mean colour of the source pixels it covers.
WindowRect scale_down(const Picture& src, int col0, int col1, int row0, int row1, const WindowRect& place,
               const PixelLayout& layout, std::uint32_t* out, int pitch) {
    // the window pixels whose cover touches the rows and columns asked for
    const WindowRect drawn = scaled_rect(src, col0, col1, row0, row1, place);
    const int wx0 = drawn.x - place.x, wx1 = wx0 + drawn.w, wy0 = drawn.y - place.y, wy1 = wy0 + drawn.h;
    for (int wy = wy0; wy < std::min(wy1, place.h); ++wy) {
        // With 480 source rows in 200 window rows, window row 1 averages rows 2 and 3, and row 2
        // averages rows 4 to 6. The max keeps one row in the cover where the division gives none.
        const int sy0 = edge(wy, place.h, src.height), sy1 = std::max(sy0 + 1, edge(wy + 1, place.h, src.height));
        auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) +
                                                      std::ptrdiff_t{place.y + wy} * pitch) + place.x;
        for (int wx = wx0; wx < std::min(wx1, place.w); ++wx) {
            const int sx0 = edge(wx, place.w, src.width), sx1 = std::max(sx0 + 1, edge(wx + 1, place.w, src.width));
            unsigned r = 0, g = 0, b = 0, n = 0;
            // The whole cover is summed, even pixels outside the rows and columns asked for, so
            // `src` must hold the full picture.
            for (int sy = sy0; sy < std::min(sy1, src.height); ++sy)
                for (int sx = sx0; sx < std::min(sx1, src.width); ++sx) {
                    const Rgb& c = src.colours[src.pixels[sy * src.width + sx] & (kColours - 1)];
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++n;
                }
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            if (n > 0) line[wx] = pack(layout, (r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
        }
    }
    return drawn;
}

}  // namespace

// Both sides must match exactly: 640x480 in 1280x960 is factor 2, in 1280x900 none. The width
// divides, so it must not be 0.
bool whole_factor(const Picture& src, const WindowRect& place) {
    const int factor = place.w / src.width;
    return factor >= 1 && place.w == src.width * factor && place.h == src.height * factor;
}

WindowRect scale_rows(const Picture& src, int col0, int col1, int row0, int row1, const WindowRect& place, const PixelLayout& layout,
               std::uint32_t* out, int pitch) {
    // An empty range or box draws nothing and yields an empty rectangle at the box's corner.
    if (col1 <= col0 || row1 <= row0 || place.w <= 0 || place.h <= 0) return WindowRect{place.x, place.y, 0, 0};
    if (whole_factor(src, place))
        return scale_whole(src, col0, col1, row0, row1, place, place.w / src.width, layout, out, pitch);
    return scale_down(src, col0, col1, row0, row1, place, layout, out, pitch);
}

WindowRect scaled_rect(const Picture& src, int col0, int col1, int row0, int row1, const WindowRect& place) {
    if (col1 <= col0 || row1 <= row0 || place.w <= 0 || place.h <= 0) return WindowRect{place.x, place.y, 0, 0};
    if (whole_factor(src, place)) {
        const int factor = place.w / src.width;
        // At factor 3 with place.x 10, columns [2, 5) start at x 16 and are 9 wide.
        return WindowRect{place.x + col0 * factor, place.y + row0 * factor, (col1 - col0) * factor, (row1 - row0) * factor};
    }
    const int wx0 = edge(col0, src.width, place.w), wx1 = std::max(wx0 + 1, edge(col1 - 1, src.width, place.w) + 1);
    const int wy0 = edge(row0, src.height, place.h), wy1 = std::max(wy0 + 1, edge(row1 - 1, src.height, place.h) + 1);
    return WindowRect{place.x + wx0, place.y + wy0, std::min(wx1, place.w) - wx0, std::min(wy1, place.h) - wy0};
}

}  // namespace armpanel
