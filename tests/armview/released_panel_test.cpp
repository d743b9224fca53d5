// The arm window on a card that holds servos released: it says which and why under the view,
// and its Engage button is the user's one way to re-engage them.
#include <string>
#include <tuple>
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
    PulseHold* hold = nullptr;  // a servo controller's, whose Calibrate button the panel shows
    PulseHold* pulse_hold() override { return hold; }
};

// A hold that is never used: it only makes the panel show its Calibrate button.
struct IdleHold final : PulseHold {
    PulseRange hold_range(int) const override { return {500, 2500}; }
    std::string hold_refused(int) const override { return ""; }
    bool hold_pulse(int, double, std::int64_t, std::string&) override { return false; }
    bool holding(int) const override { return false; }
    std::optional<double> servo_pulse(int, std::int64_t) override { return std::nullopt; }
    std::optional<double> marked_pulse(int, std::int64_t) override { return std::nullopt; }
    void let_go(int, std::int64_t) override {}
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
// button (nor the Calibrate button, where the card offers calibration) or cut at the window's
// edge, as many as in the widest.
TEST(ReleasedPanel, ANarrowWindowShowsEveryLineWhole) {
    IdleHold hold;
    for (PulseHold* offered : {static_cast<PulseHold*>(nullptr), static_cast<PulseHold*>(&hold)}) {
        SCOPED_TRACE(offered ? "with the Calibrate button" : "without");
        ReleasingArm arm;
        arm.hold = offered;
        arm.released = "axis 0, 1 and 2 (off after a serial protocol error); axis 3, 4 and 5 (no pulse at start)";
        auto panel = [&](int width, Rect (&buttons)[2]) {
            ArmViewModel model(arm, default_joint_table());
            model.resize(width, model.height());
            model.advance(0);
            const int top = model.height() - kTeachPanelHeight;
            const TeachPanelLayout layout{top, model.width()};
            buttons[0] = layout.centre_button();
            buttons[1] = offered ? layout.calibrate_button() : Rect{};
            return std::pair{model.draw(), top};
        };
        Rect wide_buttons[2], narrow_buttons[2];
        const auto [wide, wide_top] = panel(640, wide_buttons);
        const auto [narrow, narrow_top] = panel(kArmWindowMinWidth, narrow_buttons);
        ASSERT_EQ(narrow.width, kArmWindowMinWidth);
        EXPECT_EQ(warning_pixels(narrow, narrow_top), warning_pixels(wide, wide_top)) << "a line cut off or covered";
        for (const auto& [c, top, buttons] : {std::tuple{&narrow, narrow_top, narrow_buttons}, std::tuple{&wide, wide_top, wide_buttons}}) {
            int stray = 0;
            for (int y = top; y < c->height; ++y)
                for (int x = 0; x < c->width; ++x) {
                    const bool warning = c->at(x, y) == rgb(255, 120, 90);
                    stray += warning && (buttons[0].contains(x, y) || buttons[1].contains(x, y) || x >= c->width - 2);
                }
            EXPECT_EQ(stray, 0) << "text under a button or at the window's edge, " << c->width << " wide";
        }
    }
}

}  // namespace
}  // namespace armpanel
