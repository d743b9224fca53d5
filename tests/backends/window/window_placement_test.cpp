// Where the panel and the arm window go on desktops people have: never the arm window over the
// panel's controls, both on the desktop, the panel as large as the pair allows.
#include "backends/window/window_geometry.h"

#include <gtest/gtest.h>

#include "backends/window/arm_window.h"
#include "platform/frame.h"

namespace armpanel {
namespace {

bool inside(const WindowRect& b, const WindowRect& desk) {
    return b.x >= desk.x && b.y >= desk.y && b.x + b.w <= desk.x + desk.w && b.y + b.h <= desk.y + desk.h;
}
bool overlap(const WindowRect& a, const WindowRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(WindowPlacement, ThePairFitsEachDesktopWithoutCoveringThePanelsControls) {
    enum class Where { beside, below, over_free_columns };
    struct Case {
        WindowRect desk;
        int asked_scale;
        int scale;
        Where where;
        WindowRect arm;  // {0,0,0,0}: only the rules checked
    };
    const Case cases[] = {
        // 1280 + 640 fills the width exactly: scale 2, side by side with no gap
        {{0, 0, 1920, 1080}, 0, 2, Where::beside, {1280, 60, 640, 628}},
        {{0, 0, 1600, 1200}, 0, 1, Where::beside, {800, 360, 640, 628}},
        // 628 px fit 768 only raised to the desktop's bottom edge
        {{0, 0, 1366, 768}, 0, 1, Where::beside, {683, 140, 640, 628}},
        // a panel bar takes 32 px: the arm window shortened to the usable height
        {{0, 32, 1366, 568}, 0, 1, Where::beside, {683, 32, 640, 568}},
        {{0, 0, 1024, 768}, 0, 1, Where::below, {192, 480, 640, 288}},
        {{0, 0, 800, 600}, 0, 1, Where::over_free_columns, {0, 0, 0, 0}},
        {{0, 0, 1000, 700}, 0, 1, Where::over_free_columns, {0, 0, 0, 0}},
        // a second monitor to the right
        {{1920, 0, 2560, 1440}, 0, 3, Where::beside, {0, 0, 0, 0}},
        // ARMPANEL_SCALE=N wins, the arm window going where it still can
        {{0, 0, 1920, 1080}, 1, 1, Where::beside, {960, 300, 640, 628}},
        {{0, 0, 1920, 1200}, 3, 3, Where::over_free_columns, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desk.x << "," << c.desk.y << " " << c.desk.w << "x" << c.desk.h
                                        << " scale asked " << c.asked_scale);
        const PairPlace p = place_pair(c.desk, c.asked_scale, kArmWindowSize);
        EXPECT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.panel.w, kScreenWidth * p.scale);
        EXPECT_EQ(p.panel.h, kScreenHeight * p.scale);
        if (c.asked_scale == 0 || c.where != Where::over_free_columns) {
            EXPECT_TRUE(inside(p.panel, c.desk));
        }
        EXPECT_TRUE(inside(p.companion, c.desk)) << p.companion.x << "," << p.companion.y << " " << p.companion.w
                                                 << "x" << p.companion.h;
        EXPECT_GE(p.companion.h, kArmWindowMinHeight) << "the sliders stay whole";
        switch (c.where) {
        case Where::beside:
            EXPECT_FALSE(overlap(p.panel, p.companion));
            EXPECT_EQ(p.companion.x, p.panel.x + p.panel.w);
            break;
        case Where::below:
            EXPECT_FALSE(overlap(p.panel, p.companion));
            EXPECT_EQ(p.companion.y, p.panel.y + p.panel.h);
            break;
        case Where::over_free_columns:
            EXPECT_GE(p.companion.x, p.panel.x + kPanelFreeColumn * p.scale) << "over the panel's controls";
            EXPECT_LT(p.companion.x, p.panel.x + p.panel.w);
            break;
        }
        if (c.arm.w > 0) {
            EXPECT_EQ(p.companion, c.arm);
        }
    }
}

}  // namespace
}  // namespace armpanel
