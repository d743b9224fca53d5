// Screen blocks: a 4-byte header (width, height, 16 bits each, low byte first), then the rows
// top to bottom at four bits per pixel, the left pixel in the high half of each byte.
// Rows are packed and unpacked eight pixels to a 64-bit word.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/graphics.h"
#include "platform/raster.h"

namespace armpanel {
namespace {

constexpr unsigned kHeaderBytes = 4;
constexpr std::int64_t kMaxSide = 0xFFFF;  // a side must fit the 16-bit header field
constexpr int kWordPixels = 8;              // pixels of one 64-bit word of the frame
constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0Full;
static_assert(std::endian::native == std::endian::little, "words hold the leftmost pixel in their low byte");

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

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store64(std::uint8_t* p, std::uint64_t v) { std::memcpy(p, &v, sizeof v); }

// Eight pixels (one per byte, lowest address first) -> four packed bytes, left pixel high.
std::uint32_t pack8(std::uint64_t v) {
    v &= kLowNibbles;
    v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
    return static_cast<std::uint32_t>(v | (v >> 16));
}

// Four packed bytes -> eight pixels, the inverse of pack8.
std::uint64_t unpack8(std::uint32_t packed) {
    std::uint64_t v = packed;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
    return ((v >> 4) & 0x000F000F000F000Full) | ((v & 0x000F000F000F000Full) << 8);
}

// Pixels screen[0..count) into the block row from pixel position p on (the row is zeroed first).
void pack_row(const std::uint8_t* screen, std::int64_t p, std::int64_t count, std::uint8_t* row) {
    if (count > 0 && p % 2) {
        row[p / 2] |= static_cast<std::uint8_t>(*screen++ & 15);
        ++p;
        --count;
    }
    std::uint8_t* out = row + p / 2;
    for (; count >= kWordPixels; count -= kWordPixels, screen += kWordPixels, out += kWordPixels / 2) {
        const std::uint32_t packed = pack8(load64(screen));
        std::memcpy(out, &packed, sizeof packed);
    }
    for (std::int64_t i = 0; i < count; ++i) out[i / 2] |= static_cast<std::uint8_t>((screen[i] & 15) << (i % 2 ? 0 : 4));
}

// Pixels from position p of a block row into pixels[0..count).
void unpack_row(const std::uint8_t* row, std::int64_t p, std::int64_t count, std::uint8_t* pixels) {
    if (count > 0 && p % 2) {
        *pixels++ = row[p / 2] & 15;
        ++p;
        --count;
    }
    const std::uint8_t* in = row + p / 2;
    for (; count >= kWordPixels; count -= kWordPixels, pixels += kWordPixels, in += kWordPixels / 2) {
        std::uint32_t packed;
        std::memcpy(&packed, in, sizeof packed);
        store64(pixels, unpack8(packed));
    }
    for (std::int64_t i = 0; i < count; ++i) pixels[i] = (in[i / 2] >> (i % 2 ? 0 : 4)) & 15;
}

// screen[i] = combine(screen[i], block[i]) for pixels of four bits, a word at a time.
void combine_row(std::uint8_t* screen, const std::uint8_t* block, std::int64_t count, int op) {
    auto word_op = [op](std::uint64_t s, std::uint64_t b) -> std::uint64_t {
        switch (op) {
            case XOR_PUT: return s ^ b;
            case OR_PUT: return s | b;
            case AND_PUT: return s & b;
            default: return b ^ kLowNibbles;  // NOT_PUT
        }
    };
    std::int64_t i = 0;
    for (; i + kWordPixels <= count; i += kWordPixels) store64(screen + i, word_op(load64(screen + i), load64(block + i)));
    for (; i < count; ++i) screen[i] = static_cast<std::uint8_t>(word_op(screen[i], block[i]) & 15);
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
    const auto bytes = static_cast<std::size_t>(row_bytes(r.width));
    for (std::int64_t k = 0; k < r.height; ++k, row += bytes) {
        std::memset(row, 0, bytes);
        const std::int64_t y = r.top + k;
        if (y < 0 || y >= kScreenHeight || from > to) continue;
        pack_row(frame_pixels() + y * kScreenWidth + from, from - r.left, to - from + 1, row);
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
    const bool copy = op < XOR_PUT || op > NOT_PUT;
    std::uint8_t unpacked[kScreenWidth];
    bool drawn = false;
    for (std::int64_t k = 0; k < height; ++k, row += row_bytes(width)) {
        const std::int64_t sy = y + k;
        if (sy < 0 || sy >= kScreenHeight || from > to) continue;
        std::uint8_t* screen = frame_pixels_mut() + sy * kScreenWidth + from;
        if (copy) {
            unpack_row(row, from - x, to - from + 1, screen);
        } else {
            unpack_row(row, from - x, to - from + 1, unpacked);
            combine_row(screen, unpacked, to - from + 1, op);
        }
        drawn = true;
    }
    if (drawn) frame_touch();
}

}  // namespace armpanel
