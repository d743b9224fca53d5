// The arm window on a card that holds servos released: it says which and why under the view,
// and its Engage button is the user's one way to re-engage them.
#include <string>

#include <gtest/gtest.h>

#include "armview/arm_view_model.h"
#include "geometry/joint_table.h"

namespace armpanel {
namespace {

struct ReleasingArm final : ArmReadout {
    std::string released;
    int engages = 0;
    std::uint8_t sent_output(int) const override { return 128; }
    double seen_feedback(int) const override { return 128; }
    const char* teach_source() const override { return "read from the controller"; }
    std::string released_text() const override { return released; }
    void engage() override { ++engages; }
};

int warning_pixels(const Canvas& c, int top) {
    int n = 0;
    for (int y = top; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) n += c.at(x, y) == rgb(255, 120, 90);
    return n;
}

TEST(ReleasedPanel, ShowsTheReleasedAxesAndEngagesOnlyWhenAsked) {
    ReleasingArm arm;
    ArmViewModel model(arm, default_joint_table());
    model.advance(0);
    const int top = model.height() - kTeachPanelHeight;
    const TeachPanelLayout layout{top, model.width()};
    const Rect button = layout.centre_button();
    const int bx = button.x + button.w / 2, by = button.y + button.h / 2;

    EXPECT_EQ(warning_pixels(model.draw(), top), 0);
    model.mouse_down(bx, by, 1, 0);  // nothing released: no button there
    model.mouse_up(0);
    EXPECT_EQ(arm.engages, 0);

    arm.released = "axis 3 and 4 (off after a serial protocol error); axis 5 (no pulse at start)";
    EXPECT_TRUE(model.needs_redraw()) << "a release shows at once";
    EXPECT_GT(warning_pixels(model.draw(), top), 0);
    model.mouse_down(bx, by, 1, 0);
    model.mouse_up(0);
    EXPECT_EQ(arm.engages, 1);
    model.mouse_down(button.x - 5, by, 1, 0);  // beside the button
    model.mouse_up(0);
    EXPECT_EQ(arm.engages, 1);

    arm.released.clear();
    EXPECT_TRUE(model.needs_redraw());
    EXPECT_EQ(warning_pixels(model.draw(), top), 0);
}

}  // namespace
}  // namespace armpanel
