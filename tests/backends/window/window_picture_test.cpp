#include "backends/window/cursor_compose.h"
#include "backends/window/window_geometry.h"
#include "platform/frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace armpanel {
namespace {

// The frame in the window.
WindowRect letterbox(int window_w, int window_h) { return letterbox_picture(window_w, window_h, kScreenWidth, kScreenHeight); }

// A 4 x 3 picture of known colours; the cursor's block is mostly off it, so the cut matters too.
class CursorOnSmallFrame : public ::testing::Test {
protected:
    static constexpr int kW = 4, kH = 3;
    std::vector<std::uint8_t> px{1, 2, 3, 4,
                                 5, 6, 7, 8,
                                 9, 10, 11, 12};

    // Screen mask keeps all but the leftmost column; cursor mask sets the two leftmost columns.
    // Row by row in the block's first two columns: (keep 0, flip 1) -> white, (keep 1, flip 1) -> inverted.
    MouseCursorView view(int x, int y, int hot_x, int hot_y, bool visible = true) {
        MouseCursorView v{};
        v.x = x;
        v.y = y;
        v.hot_x = hot_x;
        v.hot_y = hot_y;
        v.visible = visible;
        for (int k = 0; k < kCursorSize; ++k) {
            v.screen_mask[k] = 0x7FFF;
            v.cursor_mask[k] = 0xC000;
        }
        v.screen_mask[1] = 0x3FFF;  // row 1: second column cleared too, so it turns white
        v.cursor_mask[2] = 0x0000;  // row 2: leftmost column black, second column left as it is
        return v;
    }
};

TEST_F(CursorOnSmallFrame, MasksActOnThePixelsUnderTheBlock) {
    compose_cursor(px.data(), kW, kH, view(0, 0, 0, 0));
    const std::vector<std::uint8_t> want{15, 13 /* 2 inverted */, 3, 4,
                                         15, 15, 7, 8,
                                         0, 10, 11, 12};
    EXPECT_EQ(px, want);
}

TEST_F(CursorOnSmallFrame, HotSpotLiesOnTheMousePosition) {
    // hot spot at block column 1, row 1 on pixel (2, 1): the block starts at (1, 0)
    compose_cursor(px.data(), kW, kH, view(2, 1, 1, 1));
    const std::vector<std::uint8_t> want{1, 15, 3 ^ 15, 4,
                                         5, 15, 15, 8,
                                         9, 0, 11, 12};
    EXPECT_EQ(px, want);
}

TEST_F(CursorOnSmallFrame, BlockHangingOffTheTopLeftIsCut) {
    // hot spot (2, 2) on (0, 0): only the block's bottom-right part reaches the picture
    MouseCursorView v = view(0, 0, 2, 2);
    for (int k = 0; k < kCursorSize; ++k) v.cursor_mask[k] = 0x3000;  // block columns 2 and 3 white
    for (int k = 0; k < kCursorSize; ++k) v.screen_mask[k] = 0x0FFF;
    compose_cursor(px.data(), kW, kH, v);
    const std::vector<std::uint8_t> want{15, 15, 3, 4,
                                         15, 15, 7, 8,
                                         15, 15, 11, 12};
    EXPECT_EQ(px, want);
}

TEST_F(CursorOnSmallFrame, HiddenCursorLeavesThePicture) {
    const std::vector<std::uint8_t> before = px;
    compose_cursor(px.data(), kW, kH, view(1, 1, 0, 0, false));
    EXPECT_EQ(px, before);
}

TEST(CursorViews, DifferOnlyInWhatShows) {
    MouseCursorView a{};
    a.visible = true;
    a.x = 10;
    MouseCursorView b = a;
    EXPECT_TRUE(same_cursor(a, b));
    b.cursor_mask[15] = 1;
    EXPECT_FALSE(same_cursor(a, b));
    b = a;
    b.x = 11;
    EXPECT_FALSE(same_cursor(a, b));
    a.visible = b.visible = false;  // hidden cursors look alike wherever they are
    EXPECT_TRUE(same_cursor(a, b));
}

TEST(CursorViews, RowsCoveredAreCutToThePicture) {
    MouseCursorView v{};
    v.visible = true;
    struct Case { int y, hot_y; RowSpan rows; };
    for (Case c : {Case{100, 0, {100, 116}}, Case{100, 8, {92, 108}}, Case{3, 8, {0, 11}}, Case{475, 0, {475, 480}},
                   Case{-20, 0, {0, 0}}}) {
        v.y = c.y;
        v.hot_y = c.hot_y;
        EXPECT_EQ(cursor_rows(v, 480), c.rows) << c.y << " " << c.hot_y;
    }
    v.visible = false;
    EXPECT_TRUE(cursor_rows(v, 480).empty());
    EXPECT_EQ((RowSpan{10, 20}.join(RowSpan{15, 40})), (RowSpan{10, 40}));
    EXPECT_EQ((RowSpan{0, 0}.join(RowSpan{15, 40})), (RowSpan{15, 40}));
}

TEST(WindowGeometry, StartingScaleIsTheLargestWholeFactorThatFits) {
    struct Case { int w, h, scale; };
    for (Case c : {Case{1024, 768, 1}, Case{1280, 960, 2}, Case{1279, 960, 1}, Case{1920, 1050, 2},
                   Case{3840, 2160, 4}, Case{800, 400, 1}, Case{100000, 100000, kLargestScale}}) {
        EXPECT_EQ(fitting_scale(c.w, c.h), c.scale) << c.w << " x " << c.h;
    }
}

TEST(WindowGeometry, PictureKeepsItsProportionsCentred) {
    struct Case { int w, h; WindowRect box; };
    for (Case c : {Case{640, 480, {0, 0, 640, 480}}, Case{1280, 960, {0, 0, 1280, 960}},
                   Case{1000, 480, {180, 0, 640, 480}},   // wide window: bars left and right
                   Case{640, 1000, {0, 260, 640, 480}},   // tall window: bars above and below
                   Case{1000, 800, {180, 160, 640, 480}},  // room for 1.25: stays at the whole factor 1
                   Case{2000, 1000, {360, 20, 1280, 960}}, // whole factor 2
                   Case{321, 240, {0, 0, 320, 240}},       // smaller than the frame: in proportion
                   Case{0, 480, {0, 0, 0, 0}}}) {
        EXPECT_EQ(letterbox(c.w, c.h), c.box) << c.w << " x " << c.h;
    }
}

TEST(WindowGeometry, WindowPointsMapToFramePixels) {
    const WindowRect doubled{180, 0, 1280, 960};  // twice the frame in a 1640 x 960 window
    struct Case { int wx, wy, fx, fy; };
    for (Case c : {Case{180, 0, 0, 0}, Case{181, 1, 0, 0}, Case{182, 2, 1, 1}, Case{180 + 1279, 959, 639, 479},
                   Case{0, 500, 0, 250},          // on the left bar: the frame's left edge
                   Case{1639, 2000, 639, 479},    // past the picture: clamped
                   Case{-5, -5, 0, 0}}) {
        int fx = -1, fy = -1;
        window_to_frame(doubled, c.wx, c.wy, &fx, &fy);
        EXPECT_EQ(fx, c.fx) << c.wx << "," << c.wy;
        EXPECT_EQ(fy, c.fy) << c.wx << "," << c.wy;
    }
}

}  // namespace
}  // namespace armpanel
