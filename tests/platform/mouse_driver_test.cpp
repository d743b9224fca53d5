/*
 * Sends requests to the emulated mouse interrupt and checks the registers that come back, along
 * with the cursor state kept behind them. Host movement and buttons are fed in directly or through
 * a script, and a later read reports them. Driver state carries over from call to call within a
 * test, so many cases begin with a reset to start from a known point.
 */
#include "platform/mouse.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_timing.h"
#include "platform/frame.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

class MouseDriver : public HeadlessTest {
protected:
    // A register the driver leaves alone comes back holding what was sent, which is how the tests
    // tell an unanswered call from an answered one.
    REGS call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
        REGS r{};
        r.x.ax = ax;
        r.x.bx = bx;
        r.x.cx = cx;
        r.x.dx = dx;
        int86(kMouseInterrupt, &r, &r);  // request and reply in one block, as the toolkit calls it
        return r;
    }
};

TEST_F(MouseDriver, ResetReportsTheDriverHidesAndCentresTheCursor) {
    mouse_host_position(10, 10);
    call(1);
    // The pointer was moved and shown first, so a hidden cursor at the middle of 640 x 480 can
    // only come from this reset.
    REGS r = call(0);
    EXPECT_EQ(r.x.ax, 0xFFFF);
    EXPECT_EQ(r.x.bx, 3);
    MouseCursorView v = mouse_cursor();
    EXPECT_FALSE(v.visible);
    EXPECT_EQ(v.x, 320);
    EXPECT_EQ(v.y, 240);
}

TEST_F(MouseDriver, WithoutADriverNothingAnswers) {
    mouse_set_installed(false);
    REGS r = call(0, 7, 8, 9);
    EXPECT_EQ(r.x.ax, 0);
    EXPECT_EQ(r.x.bx, 7);
    call(1);
    EXPECT_FALSE(mouse_cursor().visible);
    mouse_reset();
    EXPECT_EQ(call(0).x.ax, 0xFFFF) << "reset puts the driver back";
}

TEST_F(MouseDriver, HideAndShowNestThroughTheCounter) {
    struct Case {
        std::string calls;  // after a reset: s = show, h = hide
        bool visible;
    };
    // Reset leaves the counter at -1, show adds one but stops at 0, hide takes one away, and only
    // 0 is visible. So "shhss" runs 0, -1, -2, -1, 0 and shows, while "sssssh" stays at 0 until
    // the hide takes it to -1.
    const Case cases[] = {
        {"", false},      {"s", true},      {"ss", true},    {"ssh", false}, {"shh", false},
        {"shhs", false},  {"shhss", true},  {"hhs", false},  {"hhsss", true}, {"sssssh", false},
    };
    for (const Case& c : cases) {
        call(0);
        for (char op : c.calls) call(op == 's' ? 1 : 2);
        EXPECT_EQ(mouse_cursor().visible, c.visible) << "calls '" << c.calls << "'";
    }
}

TEST_F(MouseDriver, ReadAsksTheHostFirstThenReportsButtonsAndPosition) {
    script("move 100 200\npress right\n");
    REGS r = call(3);
    EXPECT_EQ(r.x.bx, 2);
    EXPECT_EQ(r.x.cx, 100);
    EXPECT_EQ(r.x.dx, 200);
    EXPECT_EQ(now_us(), kIdlePollUs);
}

TEST_F(MouseDriver, PositionsAreClampedToTheScreen) {
    struct Case {
        int x, y, want_x, want_y;
    };
    for (Case c : {Case{-5, 700, 0, 479}, Case{640, -1, 639, 0}, Case{639, 479, 639, 479}, Case{12, 34, 12, 34}}) {
        mouse_at(c.x, c.y, 5);
        REGS r = call(3);
        EXPECT_EQ(r.x.cx, c.want_x) << c.x;
        EXPECT_EQ(r.x.dx, c.want_y) << c.y;
        EXPECT_EQ(r.x.bx, 5);

        // -5 travels as 65531, so ending at 0 and not at 639 needs the register read as signed.
        call(4, 0, static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y));
        EXPECT_EQ(mouse_cursor().x, c.want_x) << "function 4, " << c.x;
        EXPECT_EQ(mouse_cursor().y, c.want_y) << "function 4, " << c.y;
    }
}

TEST_F(MouseDriver, Function9TakesHotSpotAndMasksFromEsPlusDx) {
    std::uint16_t block[8 + 32 + 8];
    // Every word differs, so a mask read from the wrong offset shows up. The eight words on either
    // side of the masks are padding.
    for (int i = 0; i < 48; ++i) block[i] = static_cast<std::uint16_t>(0x1000 + i);
    REGS r{};
    r.x.ax = 9;
    r.x.bx = 4;   // column
    r.x.cx = 11;  // row
    // The offset counts bytes: eight words are 16.
    r.x.dx = 8 * sizeof(std::uint16_t);
    SREGS s{block};
    int86x(kMouseInterrupt, &r, &r, &s);
    MouseCursorView v = mouse_cursor();
    EXPECT_EQ(v.hot_x, 4);
    EXPECT_EQ(v.hot_y, 11);
    for (int k = 0; k < kCursorSize; ++k) {
        EXPECT_EQ(v.screen_mask[k], 0x1000 + 8 + k) << k;
        EXPECT_EQ(v.cursor_mask[k], 0x1000 + 8 + kCursorSize + k) << k;
    }
}

TEST_F(MouseDriver, OtherInterruptsAndFunctionsLeaveEverythingAlone) {
    REGS r{};
    r.x.ax = 1;
    r.x.bx = 0x1234;
    // Starts zeroed, so equality with the request proves the registers were copied across.
    REGS out{};
    int86(0x10, &r, &out);
    EXPECT_EQ(std::memcmp(&r, &out, sizeof r), 0);
    EXPECT_FALSE(mouse_cursor().visible);
    out = call(0x55, 1, 2, 3);
    EXPECT_EQ(out.x.ax, 0x55);
    EXPECT_EQ(out.x.dx, 3);
}

}  // namespace
}  // namespace armpanel
