// Where the panel and the arm window go on desktops people have, and at what scales: both on the
// desktop and apart, the panel as large as the pair allows, the arm window as large as it can be
// beside it, up to the panel's scale.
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

struct PlacementCase {
    WindowRect desk;
    int asked_scale;  // ARMPANEL_SCALE, 0 unset
    int scale, arm_scale;
    PairLayout layout;
    WindowRect arm;
};

constexpr PairLayout kBeside = PairLayout::beside;
constexpr PairLayout kOver = PairLayout::over_free_columns;

constexpr PlacementCase kPlacements[] = {
    // the screens people have, the scale unset
    {{0, 0, 1280, 800}, 0, 1, 1, kBeside, {640, 160, 640, 628}},
    {{0, 0, 1366, 768}, 0, 1, 1, kBeside, {683, 140, 640, 628}},   // raised to the bottom edge
    {{0, 0, 1600, 1200}, 0, 2, 1, kBeside, {1280, 120, 320, 628}},  // the arm window at its least width
    {{0, 0, 1920, 1080}, 0, 2, 2, kBeside, {1280, 0, 640, 1080}},   // both at 2x
    {{0, 0, 2560, 1440}, 0, 3, 2, kBeside, {1920, 0, 640, 1256}},
    {{0, 0, 3840, 2160}, 0, 4, 4, kBeside, {2560, 0, 1280, 2160}},
    // ARMPANEL_SCALE=1: the panel as asked, the arm window at most as large
    {{0, 0, 1280, 800}, 1, 1, 1, kBeside, {640, 160, 640, 628}},
    {{0, 0, 1366, 768}, 1, 1, 1, kBeside, {683, 140, 640, 628}},
    {{0, 0, 1600, 1200}, 1, 1, 1, kBeside, {800, 360, 640, 628}},
    {{0, 0, 1920, 1080}, 1, 1, 1, kBeside, {960, 300, 640, 628}},
    {{0, 0, 2560, 1440}, 1, 1, 1, kBeside, {1280, 480, 640, 628}},
    {{0, 0, 3840, 2160}, 1, 1, 1, kBeside, {1920, 840, 640, 628}},
    // ARMPANEL_SCALE=2: brought down where the pair does not fit at 2x
    {{0, 0, 1280, 800}, 2, 1, 1, kBeside, {640, 160, 640, 628}},
    {{0, 0, 1366, 768}, 2, 1, 1, kBeside, {683, 140, 640, 628}},
    {{0, 0, 1600, 1200}, 2, 2, 1, kBeside, {1280, 120, 320, 628}},
    {{0, 0, 1920, 1080}, 2, 2, 2, kBeside, {1280, 0, 640, 1080}},
    {{0, 0, 2560, 1440}, 2, 2, 2, kBeside, {1280, 184, 1280, 1256}},
    {{0, 0, 3840, 2160}, 2, 2, 2, kBeside, {1920, 600, 1280, 1256}},
    // larger than the screen holds
    {{0, 0, 1920, 1080}, 3, 2, 2, kBeside, {1280, 0, 640, 1080}},
    {{0, 0, 3840, 2160}, 8, 4, 4, kBeside, {2560, 0, 1280, 2160}},
    // a panel bar takes 32 px: the arm window shortened to the usable height
    {{0, 32, 1366, 568}, 0, 1, 1, kBeside, {683, 32, 640, 568}},
    // narrowed beside rather than squeezed below (a view 140 px high)
    {{0, 0, 1024, 768}, 0, 1, 1, kBeside, {640, 140, 384, 628}},
    // too narrow beside: under the panel
    {{0, 0, 900, 800}, 0, 1, 1, PairLayout::below, {130, 480, 640, 320}},
    {{0, 0, 1280, 1300}, 0, 2, 1, PairLayout::below, {320, 960, 640, 340}},
    // a second monitor to the right
    {{1920, 0, 2560, 1440}, 0, 3, 2, kBeside, {3840, 0, 640, 1256}},
    // too small for the pair apart: the arm window over the panel's free columns only
    {{0, 0, 800, 600}, 0, 1, 1, kOver, {0, 0, 0, 0}},
};

TEST(WindowPlacement, ThePairAndItsScalesFitEachDesktop) {
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(testing::Message() << c.desk.x << "," << c.desk.y << " " << c.desk.w << "x" << c.desk.h
                                        << " scale asked " << c.asked_scale);
        const PairPlace p = place_pair(c.desk, c.asked_scale, kArmWindowSize);
        EXPECT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.companion_scale, c.arm_scale);
        EXPECT_EQ(p.layout, c.layout);
        EXPECT_EQ(p.panel.w, kScreenWidth * p.scale);
        EXPECT_EQ(p.panel.h, kScreenHeight * p.scale);
        EXPECT_TRUE(inside(p.panel, c.desk));
        EXPECT_TRUE(inside(p.companion, c.desk)) << p.companion.x << "," << p.companion.y << " " << p.companion.w
                                                 << "x" << p.companion.h;
        // whole model pixels, never below the least size the arm window can use
        EXPECT_EQ(p.companion.w % p.companion_scale, 0);
        EXPECT_EQ(p.companion.h % p.companion_scale, 0);
        EXPECT_GE(p.companion.h, kArmWindowMinHeight * p.companion_scale) << "the sliders stay whole";
        if (c.layout == kOver) {
            EXPECT_GE(p.companion.x, p.panel.x + kPanelFreeColumn * p.scale) << "over the panel's controls";
        } else {
            EXPECT_FALSE(overlap(p.panel, p.companion));
            EXPECT_GE(p.companion.w, kArmWindowMinWidth * p.companion_scale);
        }
        if (c.layout == kBeside) {
            EXPECT_EQ(p.companion.x, p.panel.x + p.panel.w);
        }
        if (c.layout == PairLayout::below) {
            EXPECT_EQ(p.companion.y, p.panel.y + p.panel.h);
        }
        if (c.arm.w > 0) {
            EXPECT_EQ(p.companion, c.arm) << p.companion.x << "," << p.companion.y << " " << p.companion.w << "x"
                                          << p.companion.h;
        }
    }
}

}  // namespace
}  // namespace armpanel
