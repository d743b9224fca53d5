// The mouse: reset and detection, cursor shapes, readings, the hide/show nesting.
#include <cstring>

#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

class MouseTest : public ToolkitTest {
protected:
    // Whether the driver shows shape `tipo` with its hot spot.
    static bool shows_shape(int tipo) {
        // Each entry of cur holds the screen mask first and the cursor mask kCursorSize words
        // further on, so the two memcmp calls cover both masks.
        const MouseCursorView v = mouse_cursor();
        return v.hot_x == cx[tipo] && v.hot_y == cy[tipo] &&
               std::memcmp(v.screen_mask, cur[tipo], sizeof v.screen_mask) == 0 &&
               std::memcmp(v.cursor_mask, cur[tipo] + kCursorSize, sizeof v.cursor_mask) == 0;
    }
};

TEST_F(MouseTest, ShapeNumbersOutOfRangeFallBack) {
    // Numbers above 10 fall back to shape 0 and negative ones to shape 2. Tm must hold the shape
    // finally chosen, not the number asked for: 40 gives Tm 0.
    const struct {
        int tipo, shape;
    } cases[] = {{0, 0}, {5, 5}, {10, 10}, {11, 0}, {40, 0}, {-1, 2}, {-7, 2}};
    Mouse m;
    m.Attiva();
    for (const auto& c : cases) {
        m.CM(c.tipo);
        EXPECT_EQ(m.Tm, c.shape) << c.tipo;
        EXPECT_TRUE(shows_shape(c.shape)) << c.tipo;
    }
}

TEST_F(MouseTest, ShapeTableAsDrawn) {
    // a few words and hot spots, as the shapes are meant to look
    EXPECT_EQ(cur[0][0], 0x3FFF);
    // Indexes from 16 on lie in the second mask, so 16 + 8 is its row 8, counting from 0.
    EXPECT_EQ(cur[0][16 + 8], 0x7F80);
    EXPECT_EQ(cur[5][16], 0x3FFC);
    EXPECT_EQ(cur[10][31], 0x0000);
    EXPECT_EQ(cur[10][16 + 1], 0x7FFE);
    EXPECT_EQ(cx[8], 15);
    EXPECT_EQ(cy[9], 8);
    Mouse m;
    m.Attiva();
    m.CM(5);
    EXPECT_EQ(mouse_cursor().hot_x, 8);
    EXPECT_EQ(mouse_cursor().hot_y, 8);
}

TEST_F(MouseTest, SteppingThroughTheShapesWrapsAfterTen) {
    Mouse m;
    m.Attiva();
    // Attiva leaves Tm at 0, so step k asks for shape k. The eleventh asks for 11, which is out of
    // range and becomes 0, just as 11 % 11 does.
    for (int k = 1; k <= 11; k++) {
        m.CM(m.Tm + 1);
        EXPECT_EQ(m.Tm, k % 11);
    }
}

TEST_F(MouseTest, AttivaWithADriverSelectsTheArrowAndLeavesTheCursorHidden) {
    Mouse m;
    // A value other than 0 beforehand shows that the 0 read below was set by Attiva.
    m.Tm = 7;
    EXPECT_EQ(m.Attiva(), -1);
    EXPECT_EQ(m.Tm, 0);
    EXPECT_TRUE(shows_shape(0));
    EXPECT_FALSE(mouse_cursor().visible);
    m.AC();
    EXPECT_TRUE(mouse_cursor().visible);
}

TEST_F(MouseTest, AttivaWithoutADriverSelectsNothing) {
    mouse_set_installed(false);
    Mouse m;
    m.Tm = 7;
    EXPECT_EQ(m.Attiva(), 0);
    EXPECT_EQ(m.Tm, 0);
    mouse_set_installed(true);
    EXPECT_FALSE(shows_shape(0));  // the driver still has the shape it had
}

TEST_F(MouseTest, SmReadsPositionAndButtonBits) {
    const struct {
        unsigned bits;
        int sin, des, cen;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 1, 0}, {4, 0, 0, 1}, {3, 1, 1, 0}, {7, 1, 1, 1}};
    Mouse m;
    m.Attiva();
    for (const auto& c : cases) {
        mouse_at(321, 456, c.bits);
        m.SM();
        EXPECT_EQ(m.Xm, 321);
        EXPECT_EQ(m.Ym, 456);
        EXPECT_EQ(m.Bmouse, c.bits);
        EXPECT_EQ(m.PSin, c.sin) << c.bits;
        EXPECT_EQ(m.PDes, c.des) << c.bits;
        EXPECT_EQ(m.PCen, c.cen) << c.bits;
    }
}

TEST_F(MouseTest, PcMovesTheCursor) {
    Mouse m;
    m.Attiva();
    m.PC(17, 29);
    m.SM();
    EXPECT_EQ(m.Xm, 17);
    EXPECT_EQ(m.Ym, 29);
}

TEST_F(MouseTest, HidesAndShowsNestAcrossInstances) {
    // The count of open hides is shared by the instances. Attiva leaves one open and a.AC closes
    // it; b.DC and a.DC open two, b.AC closes one and the cursor stays hidden, and a.AC closes the
    // last.
    Mouse a, b;
    a.Attiva();
    a.AC();
    b.DC();
    a.DC();
    b.AC();
    EXPECT_FALSE(mouse_cursor().visible);
    a.AC();
    EXPECT_TRUE(mouse_cursor().visible);
    // drawing hides and shows in pairs, so the cursor is shown again afterwards
    Finestra f;
    f.SetShow(10, 10, 50, 30, 1, 2, 1, 0, 15, 7, 8);
    Text t;
    t.SetShow(20, 20, "x", 0, 1, 0, 0, 15, 0, 1, 1);
    EXPECT_TRUE(mouse_cursor().visible);
    // This hide stays open, so the hide and show pair inside Show must not bring the cursor back.
    b.DC();
    f.Show();
    EXPECT_FALSE(mouse_cursor().visible);
}

}  // namespace
}  // namespace armpanel
