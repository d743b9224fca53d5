// The arm window on a card that holds servos released: it says which and why under the view,
// and its Engage button is the user's one way to re-engage them.
#include <string>
#include <utility>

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

// In the narrowest window the lines wrap: every character of them shows, none under the Engage
// button or cut at the window's edge, as many as in the widest.
TEST(ReleasedPanel, ANarrowWindowShowsEveryLineWhole) {
    ReleasingArm arm;
    arm.released = "axis 0, 1 and 2 (off after a serial protocol error); axis 3, 4 and 5 (no pulse at start)";
    auto panel = [&](int width, Rect& button) {
        ArmViewModel model(arm, default_joint_table());
        model.resize(width, model.height());
        model.advance(0);
        const int top = model.height() - kTeachPanelHeight;
        button = TeachPanelLayout{top, model.width()}.centre_button();
        return std::pair{model.draw(), top};
    };
    Rect wide_button{}, narrow_button{};
    const auto [wide, wide_top] = panel(640, wide_button);
    const auto [narrow, narrow_top] = panel(kArmWindowMinWidth, narrow_button);
    ASSERT_EQ(narrow.width, kArmWindowMinWidth);
    EXPECT_EQ(warning_pixels(narrow, narrow_top), warning_pixels(wide, wide_top)) << "a line cut off or covered";
    int stray = 0;
    for (int y = narrow_top; y < narrow.height; ++y)
        for (int x = 0; x < narrow.width; ++x) {
            const bool warning = narrow.at(x, y) == rgb(255, 120, 90);
            stray += warning && (narrow_button.contains(x, y) || x >= narrow.width - 2);
        }
    EXPECT_EQ(stray, 0) << "text under the button or at the window's edge";
}

}  // namespace
}  // namespace armpanel
