// Screen blocks: a 4-byte header (width, height, 16 bits each, low byte first), then the rows
// top to bottom at four bits per pixel, the left pixel in the high half of each byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/raster.h"

namespace armpanel {
namespace {

constexpr unsigned kHeaderBytes = 4;
constexpr std::int64_t kMaxSide = 0xFFFF;  // a side must fit the 16-bit header field

struct Rect {
    std::int64_t left, top, width, height;
};

// The rectangle of two corners in any order; false if a side does not fit a block.
bool block_rect(int x1, int y1, int x2, int y2, Rect& r) {
    r.left = std::min(x1, x2);
    r.top = std::min(y1, y2);
    r.width = std::int64_t{std::max(x1, x2)} - r.left + 1;
    r.height = std::int64_t{std::max(y1, y2)} - r.top + 1;
    return r.width <= kMaxSide && r.height <= kMaxSide;
}

std::int64_t row_bytes(std::int64_t width) { return (width + 1) / 2; }

int combine(int screen, int block, int op) {
    switch (op) {
        case XOR_PUT: return screen ^ block;
        case OR_PUT: return screen | block;
        case AND_PUT: return screen & block;
        case NOT_PUT: return ~block & 15;
        default: return block;
    }
}

}  // namespace

// 0 for a rectangle too large to save.
unsigned imagesize(int x1, int y1, int x2, int y2) {
    Rect r;
    if (!block_rect(x1, y1, x2, y2, r)) return 0;
    return static_cast<unsigned>(kHeaderBytes + row_bytes(r.width) * r.height);
}

// Pixels off the screen are saved as colour 0.
void getimage(int x1, int y1, int x2, int y2, void* block) {
    Rect r;
    if (!block || !block_rect(x1, y1, x2, y2, r)) return;
    auto* out = static_cast<std::uint8_t*>(block);
    out[0] = static_cast<std::uint8_t>(r.width & 0xFF);
    out[1] = static_cast<std::uint8_t>(r.width >> 8);
    out[2] = static_cast<std::uint8_t>(r.height & 0xFF);
    out[3] = static_cast<std::uint8_t>(r.height >> 8);
    std::uint8_t* row = out + kHeaderBytes;
    const std::int64_t from = std::max<std::int64_t>(r.left, 0);
    const std::int64_t to = std::min<std::int64_t>(r.left + r.width - 1, kScreenWidth - 1);
    for (std::int64_t k = 0; k < r.height; ++k, row += row_bytes(r.width)) {
        std::fill(row, row + row_bytes(r.width), std::uint8_t{0});
        const std::int64_t y = r.top + k;
        if (y < 0 || y >= kScreenHeight) continue;
        const std::uint8_t* screen = frame_pixels() + y * kScreenWidth;
        for (std::int64_t x = from; x <= to; ++x) {
            const std::int64_t p = x - r.left;
            row[p / 2] |= static_cast<std::uint8_t>((screen[x] & 15) << (p % 2 ? 0 : 4));
        }
    }
}

// Clipped at the screen edge; an unknown operation copies.
void putimage(int x, int y, const void* block, int op) {
    if (!block) return;
    const auto* in = static_cast<const std::uint8_t*>(block);
    const std::int64_t width = in[0] | in[1] << 8;
    const std::int64_t height = in[2] | in[3] << 8;
    const std::uint8_t* row = in + kHeaderBytes;
    const std::int64_t from = std::max<std::int64_t>(x, 0);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t{x} + width - 1, kScreenWidth - 1);
    bool drawn = false;
    for (std::int64_t k = 0; k < height; ++k, row += row_bytes(width)) {
        const std::int64_t sy = y + k;
        if (sy < 0 || sy >= kScreenHeight || from > to) continue;
        std::uint8_t* screen = frame_pixels_mut() + sy * kScreenWidth;
        for (std::int64_t sx = from; sx <= to; ++sx) {
            const std::int64_t p = sx - x;
            const int v = (row[p / 2] >> (p % 2 ? 0 : 4)) & 15;
            screen[sx] = static_cast<std::uint8_t>(combine(screen[sx], v, op));
        }
        drawn = true;
    }
    if (drawn) frame_touch();
}

}  // namespace armpanel
