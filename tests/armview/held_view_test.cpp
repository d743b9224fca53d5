// The arm window shows the axes the card's guard holds: named in red under the caption and at
// their joint, with the wall they would cross in red; nothing red once they go on.
#include <gtest/gtest.h>

#include "armview/arm_view_model.h"

namespace armpanel {
namespace {

// Pixels of a strong red in the rows [top, bottom).
int red_pixels(const Canvas& c, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom && y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t p = c.at(x, y);
            n += (p >> 16 & 0xff) > 200 && (p >> 8 & 0xff) < 100 && (p & 0xff) < 100;
        }
    return n;
}

TEST(HeldView, AHeldAxisIsNamedInRedWithTheFloorItWouldCross) {
    JointTable table = default_joint_table();
    ASSERT_EQ(apply_joint_lines("floor 150\n", "arm.txt", table, nullptr), 0);
    SimulatedCard card;
    HeldAxes held;
    ArmViewModel model(card, table);
    model.watch_guard(&held);
    model.advance(0);
    const int caption_rows = 30;
    EXPECT_EQ(red_pixels(model.draw(), 0, 480), 0) << "nothing held";

    held.held[1] = true;
    held.why[1] = ArmLimit{LimitKind::floor, Joint::base, ArmPoint::elbow, 2, false, 150};
    model.advance(10'000);
    ASSERT_TRUE(model.needs_redraw());
    const Canvas& shown = model.draw();
    EXPECT_GT(red_pixels(shown, 0, caption_rows), 100) << "the axis and the limit named under the caption";
    EXPECT_GT(red_pixels(shown, caption_rows, 480), 200) << "the floor's edge at its height, and the joint's name";

    held = HeldAxes{};
    model.advance(20'000);
    EXPECT_EQ(red_pixels(model.draw(), 0, 480), 0) << "let go: no red left";
}

}  // namespace
}  // namespace armpanel
