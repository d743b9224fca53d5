/*
 * Decides whether a two-mask cursor can be shown as a pointer, and enlarges it into the shown and
 * light bitmaps. pointer_image does not test for inverting pixels, so pointer_can_show has to be
 * asked first.
 */
#include "backends/window/pointer_cursor.h"

namespace armpanel {
namespace {

bool mask_bit(std::uint16_t row, int col) { return ((row >> (kCursorSize - 1 - col)) & 1) != 0; }

}  // namespace

bool pointer_can_show(const MouseCursorView& cursor) {
    if (cursor.hot_x < 0 || cursor.hot_x >= kCursorSize || cursor.hot_y < 0 || cursor.hot_y >= kCursorSize) return false;
    for (int row = 0; row < kCursorSize; ++row)
        if ((cursor.screen_mask[row] & cursor.cursor_mask[row]) != 0) return false;
    return true;
}

PointerImage pointer_image(const MouseCursorView& cursor, int scale) {
    PointerImage image;
    image.size = kCursorSize * scale;
    // The hot spot goes to the middle of its enlarged pixel: 3 at scale 3 gives 10, within 9 to
    // 11.
    image.hot_x = cursor.hot_x * scale + scale / 2;
    image.hot_y = cursor.hot_y * scale + scale / 2;
    const int stride = (image.size + 7) / 8;
    image.shown.assign(static_cast<std::size_t>(stride * image.size), 0);
    image.light.assign(image.shown.size(), 0);
    for (int y = 0; y < image.size; ++y) {
        for (int x = 0; x < image.size; ++x) {
            const int row = y / scale, col = x / scale;
            const std::size_t at = static_cast<std::size_t>(y * stride + x / 8);
            // The lowest bit is the leftmost pixel here, the reverse of the mask rows that
            // mask_bit reads.
            const auto bit = static_cast<std::uint8_t>(1u << (x % 8));
            if (!mask_bit(cursor.screen_mask[row], col)) image.shown[at] |= bit;
            if (mask_bit(cursor.cursor_mask[row], col)) image.light[at] |= bit;
        }
    }
    return image;
}

}  // namespace armpanel
