#include "backends/window/cursor_compose.h"
#include "backends/window/pointer_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace armpanel {
namespace {

constexpr std::uint8_t kUnder = 9;  // a colour under the cursor that is neither dark nor light

// A block whose rows mix every pixel kind a pointer shows: dark (masks 0/0), light (0/1) and
// nothing (1/0), in a different order on each row.
MouseCursorView mixed_block(int hot_x, int hot_y) {
    MouseCursorView v{};
    v.visible = true;
    v.x = hot_x;
    v.y = hot_y;
    v.hot_x = hot_x;
    v.hot_y = hot_y;
    for (int row = 0; row < kCursorSize; ++row) {
        const auto screen = static_cast<std::uint16_t>(0x9249u << (row % 3));
        v.screen_mask[row] = screen;
        v.cursor_mask[row] = static_cast<std::uint16_t>(~screen & (0x5555u << (row % 2)));
    }
    return v;
}

bool bit(const std::vector<std::uint8_t>& rows, int size, int x, int y) {
    return (rows[static_cast<std::size_t>(y * ((size + 7) / 8) + x / 8)] >> (x % 8)) & 1;
}

TEST(PointerCursor, ShowsOnlyWhatItCanDrawExactly) {
    struct Case {
        const char* what;
        int pixel_row;             // a row given both mask bits at its leftmost pixel (-1: none)
        int hot_x, hot_y;
        bool shows;
    } cases[] = {
        {"dark, light and see-through pixels", -1, 0, 0, true},
        {"hot spot at the block's far corner", -1, 15, 15, true},
        {"a pixel inverting what is under it", 7, 0, 0, false},
        {"the same in the last row", 15, 3, 3, false},
        {"hot spot left of the block", -1, -1, 0, false},
        {"hot spot below the block", -1, 0, 16, false},
    };
    for (const Case& c : cases) {
        MouseCursorView v = mixed_block(0, 0);
        v.hot_x = c.hot_x;
        v.hot_y = c.hot_y;
        if (c.pixel_row >= 0) {
            v.screen_mask[c.pixel_row] |= 0x8000;
            v.cursor_mask[c.pixel_row] |= 0x8000;
        }
        EXPECT_EQ(pointer_can_show(v), c.shows) << c.what;
    }
}

// At every scale, each pointer pixel shows what composing the cursor over the frame leaves in
// the frame pixel it covers: dark, light, or the picture under it.
TEST(PointerCursor, ImageShowsWhatComposingWouldAtEachScale) {
    for (int scale : {1, 2, 3}) {
        const MouseCursorView v = mixed_block(5, 2);
        ASSERT_TRUE(pointer_can_show(v));
        std::vector<std::uint8_t> frame(kCursorSize * kCursorSize, kUnder);
        compose_cursor(frame.data(), kCursorSize, kCursorSize, v);  // the block exactly covers the frame
        const PointerImage image = pointer_image(v, scale);
        ASSERT_EQ(image.size, kCursorSize * scale);
        ASSERT_EQ(image.shown.size(), static_cast<std::size_t>((image.size + 7) / 8 * image.size));
        EXPECT_EQ(image.hot_x / scale, 5) << "scale " << scale;
        EXPECT_EQ(image.hot_y / scale, 2) << "scale " << scale;
        int differ = 0;
        for (int y = 0; y < image.size; ++y) {
            for (int x = 0; x < image.size; ++x) {
                const std::uint8_t composed = frame[static_cast<std::size_t>(y / scale * kCursorSize + x / scale)];
                const bool shown = bit(image.shown, image.size, x, y), light = bit(image.light, image.size, x, y);
                const std::uint8_t drawn = !shown ? kUnder : light ? kCursorLight : kCursorDark;
                differ += drawn != composed;
            }
        }
        EXPECT_EQ(differ, 0) << "scale " << scale;
    }
}

}  // namespace
}  // namespace armpanel
