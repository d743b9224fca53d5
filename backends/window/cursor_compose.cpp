/*
 * Lays a masked cursor over a picture of colour numbers, and works out which rows it covers and
 * whether two cursors look alike. The pixels are changed in place, so the caller hands in a copy.
 * Cursor parts beyond the edges are skipped.
 */
#include "backends/window/cursor_compose.h"

#include <algorithm>

namespace armpanel {
namespace {
constexpr std::uint8_t kAllColourBits = 0x0F;
}

void compose_cursor(std::uint8_t* pixels, int width, int height, const MouseCursorView& cursor) {
    if (!cursor.visible) return;
    const int left = cursor.x - cursor.hot_x;
    const int top = cursor.y - cursor.hot_y;
    for (int row = 0; row < kCursorSize; ++row) {
        const int y = top + row;
        if (y < 0 || y >= height) continue;
        for (int col = 0; col < kCursorSize; ++col) {
            const int x = left + col;
            if (x < 0 || x >= width) continue;
            const int bit = kCursorSize - 1 - col;  // bit 15 is the leftmost pixel
            const std::uint8_t keep = ((cursor.screen_mask[row] >> bit) & 1) ? kAllColourBits : 0;
            const std::uint8_t flip = ((cursor.cursor_mask[row] >> bit) & 1) ? kAllColourBits : 0;
            std::uint8_t& p = pixels[y * width + x];
            // Keep and flip both set invert the pixel: 0x07 becomes 0x08. Keep alone leaves it as
            // it was, flip alone gives 0x0F, and neither gives 0.
            p = static_cast<std::uint8_t>((p & keep) ^ flip);
        }
    }
}

RowSpan RowSpan::join(const RowSpan& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return RowSpan{std::min(first, o.first), std::max(end, o.end)};
}

RowSpan cursor_rows(const MouseCursorView& cursor, int height) {
    if (!cursor.visible) return RowSpan{0, 0};
    const int top = cursor.y - cursor.hot_y;
    // Both ends are clamped, so a top of -4 gives rows 0 to 11, and a cursor wholly off the
    // picture gives an empty span.
    const RowSpan r{std::clamp(top, 0, height), std::clamp(top + kCursorSize, 0, height)};
    return r.empty() ? RowSpan{0, 0} : r;
}

bool same_cursor(const MouseCursorView& a, const MouseCursorView& b) {
    if (a.visible != b.visible) return false;
    if (!a.visible) return true;
    return a.x == b.x && a.y == b.y && a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
           std::equal(a.screen_mask, a.screen_mask + kCursorSize, b.screen_mask) &&
           std::equal(a.cursor_mask, a.cursor_mask + kCursorSize, b.cursor_mask);
}

}  // namespace armpanel
