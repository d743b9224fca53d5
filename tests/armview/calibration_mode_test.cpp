// The calibration mode over a card's hold that can refuse: a servo the card cannot drive is
// neither taken up nor marked, the status says why, and once it can be held again the user's
// next move takes it from where it is.
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <string>

#include "armview/arm_view_model.h"
#include "armview/calibration_mode.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

// A card's hold that goes to its target at once, and can be made to refuse, as a released servo.
struct FakeHold final : PulseHold {
    std::string refusal;
    bool held = false;
    double at_us = 1500, target_us = 1500;
    double stops_at_us = 2500;  // a servo that stops short of what it is sent, as a controller's own Max does
    int holds = 0;

    PulseRange hold_range(int) const override { return {500, 2500}; }
    std::string hold_refused(int) const override { return refusal; }
    bool hold_pulse(int, double target, std::int64_t, std::string& why) override {
        why = refusal;
        if (!why.empty()) return false;
        ++holds;
        held = true;
        target_us = target;
        at_us = std::min(target, stops_at_us);
        return true;
    }
    bool holding(int) const override { return held; }
    std::optional<double> servo_pulse(int, std::int64_t) override { return at_us; }
    std::optional<double> marked_pulse(int, std::int64_t) override { return at_us; }
    void let_go(int, std::int64_t) override { held = false; }
    void release(const std::string& why) {
        refusal = why;
        held = false;
    }
};

struct CalibrationModeOverAHold : ::testing::Test {
    FakeHold hold;
    PulseRange ranges[kCardAxes] = {{1000, 2000}, {900, 2100}, {1000, 2000}, {1000, 2000}, {1000, 2000}, {1000, 2000}};
    CalibrationMode mode{hold, ranges};
    std::string why;
};

TEST_F(CalibrationModeOverAHold, AServoTheCardCannotHoldIsNotTakenUp) {
    hold.refusal = "axis 1 is released: press Engage first";
    EXPECT_FALSE(mode.choose(1, 0, why));
    EXPECT_EQ(why, hold.refusal);
    EXPECT_FALSE(mode.axis());
    EXPECT_EQ(hold.holds, 0);
}

TEST_F(CalibrationModeOverAHold, TheSliderSpansWhatTheCardMayGiveNotServoTxtsRange) {
    ASSERT_TRUE(mode.choose(1, 0, why));
    EXPECT_EQ(hold.target_us, 1500) << "the middle of servo.txt's range";
    mode.move_to(2400, 0);
    EXPECT_EQ(hold.target_us, 2400) << "beyond servo.txt's 2100: the range is what is being found";
    mode.move_to(3000, 0);
    EXPECT_EQ(hold.target_us, 2500);
    EXPECT_EQ(mode.slider_range().low_us, 500);
    EXPECT_EQ(mode.slider_range().high_us, 2500);
}

TEST_F(CalibrationModeOverAHold, ReleasedMidWayItIsNotMarkedAndTheNextMoveGoesOnFromWhereItIs) {
    ASSERT_TRUE(mode.choose(0, 0, why));
    mode.move_to(1700, 0);
    ASSERT_TRUE(mode.mark(CalibrationMark::straight, why));
    hold.release("axis 0 is released (its pulse stopped): press Engage first");
    mode.advance(1000);
    EXPECT_FALSE(mode.held());
    EXPECT_NE(mode.status().find("not held: axis 0 is released"), std::string::npos) << mode.status();
    EXPECT_FALSE(mode.mark(CalibrationMark::second, why));
    EXPECT_NE(why.find("released"), std::string::npos) << why;
    const int holds = hold.holds;
    mode.nudge(10, 2000);
    EXPECT_EQ(hold.holds, holds) << "nothing sent while it cannot be held";
    EXPECT_FALSE(mode.held());
    // engaged again: the card took it to the program's pose, 1300 us
    hold.refusal.clear();
    hold.at_us = 1300;
    mode.advance(3000);
    EXPECT_NE(mode.status().find("move it to hold it again"), std::string::npos) << mode.status();
    mode.nudge(10, 4000);
    EXPECT_TRUE(mode.held());
    EXPECT_EQ(hold.target_us, 1310) << "from where it is, not from the pulse asked before";
    EXPECT_TRUE(mode.marked(CalibrationMark::straight)) << "the marks made stay";
    ASSERT_TRUE(mode.mark(CalibrationMark::second, why));
}

TEST_F(CalibrationModeOverAHold, LeavingAndTakingUpAnotherJointLetGo) {
    ASSERT_TRUE(mode.choose(0, 0, why));
    EXPECT_TRUE(hold.held);
    mode.leave();
    EXPECT_FALSE(hold.held);
    EXPECT_FALSE(mode.axis());
}

// A card's arm as the view reads it, with the card's hold or none (the memory card's).
struct HoldingArm final : ArmReadout {
    PulseHold* hold = nullptr;
    std::uint8_t sent_output(int) const override { return kAxisCentre; }
    double seen_feedback(int) const override { return kAxisCentre; }
    const char* teach_source() const override { return "read from the controller"; }
    PulseHold* pulse_hold() override { return hold; }
};

TEST(CalibrationOnOtherCards, TheCalibrateButtonWhereTheCardHoldsAndWhyNotWhereItDoesNot) {
    InScratchFolder folder{"calibration_cards"};
    FakeHold hold;
    HoldingArm servo_arm, memory_arm;
    servo_arm.hold = &hold;
    ArmViewModel servo(servo_arm, default_joint_table()), memory(memory_arm, default_joint_table());
    for (ArmViewModel* m : {&servo, &memory}) m->advance(0);
    const Rect b = TeachPanelLayout{servo.height() - kTeachPanelHeight, servo.width()}.calibrate_button();
    for (ArmViewModel* m : {&servo, &memory}) {
        m->mouse_down(b.x + b.w / 2, b.y + b.h / 2, 1, 0);
        m->mouse_up(0);
    }
    ASSERT_TRUE(servo.calibrating());
    servo.calibration_key(CalibrationKey::elbow, 0);
    EXPECT_TRUE(hold.held) << "the card's own hold drives the servo";
    EXPECT_EQ(hold.target_us, 1500);
    servo.toggle_calibration(0);
    EXPECT_FALSE(hold.held);
    EXPECT_FALSE(memory.calibrating()) << "no button there";
    memory.toggle_calibration(0);  // Ctrl+F9
    EXPECT_FALSE(memory.calibrating());
    EXPECT_EQ(memory.calibration_note(), kNoPulseHold);
}

// A calibration saved is read at the next start, by the program and the card: entered again in
// the same run, the mode goes by servo.txt as it was first entered, as the card does.
TEST(CalibrationOnOtherCards, EnteredAgainItGoesByServoTxtAsFirstEntered) {
    InScratchFolder folder{"calibration_again"};
    std::ofstream("servo.txt") << "axis 1 pulse 1000 2000\n";
    SimulatedCard card;
    card.set_instant();
    ArmViewModel model(card, default_joint_table());
    model.toggle_calibration(0);
    model.calibration_key(CalibrationKey::shoulder, 0);
    EXPECT_EQ(model.calibration()->target_us(), 1500);
    model.toggle_calibration(0);
    std::ofstream("servo.txt") << "axis 1 pulse 1200 2400\n";  // as a Save writes it
    model.toggle_calibration(0);
    model.calibration_key(CalibrationKey::shoulder, 0);
    EXPECT_EQ(model.calibration()->target_us(), 1500) << "not 1800, the middle of the range saved";
}

}  // namespace
}  // namespace armpanel

namespace armpanel {
namespace {

// The base marked and accepted: straight at 1500 us, 90 degrees at 1833, its ends at 1000 and 2000.
void accept_the_base(CalibrationMode& mode) {
    std::string why;
    ASSERT_TRUE(mode.choose(0, 0, why)) << why;
    for (const auto& [pulse_us, mark] : {std::pair{1500.0, CalibrationMark::straight}, {1833.0, CalibrationMark::second},
                                        {1000.0, CalibrationMark::end_a}, {2000.0, CalibrationMark::end_b}}) {
        mode.move_to(pulse_us, 0);
        ASSERT_TRUE(mode.mark(mark, why)) << why;
    }
    ASSERT_TRUE(mode.accept(why)) << why;
}

TEST_F(CalibrationModeOverAHold, WithoutFeedbackTheTestMoveSaysItCannotBeChecked) {
    accept_the_base(mode);
    EXPECT_EQ(mode.take_finding(), "") << "nothing read at the marks, nothing found";
    ASSERT_TRUE(mode.verify(0, why)) << why;
    std::int64_t now = 0;
    while (mode.verifying() && now < 10'000'000) mode.advance(now += 100'000);
    EXPECT_FALSE(mode.verifying());
    EXPECT_NE(mode.take_finding().find("no feedback measures this servo"), std::string::npos);
    EXPECT_FALSE(mode.ghost_value(0)) << "no table of the view to draw a ghost in";
}

}  // namespace
}  // namespace armpanel

namespace armpanel {
namespace {

// A feedback that reads the held servo's pulse through a line of its own (or holds still).
struct FakeFeedback final : ArmReadout {
    const FakeHold& hold;
    double units_per_us = 0.255;  // the files' own: 1000 us across 0..255
    bool still = false;
    explicit FakeFeedback(const FakeHold& h) : hold(h) {}
    std::uint8_t sent_output(int) const override { return 128; }
    double seen_feedback(int) const override { return still ? 128 : 128 + units_per_us * (hold.at_us - 1500); }
    bool measures(int) const override { return true; }
    const char* teach_source() const override { return nullptr; }
};

// A feedback that held still while the joint was marked hides its direction from the marks; the
// test move reads it, and says the joint turns the other way.
TEST_F(CalibrationModeOverAHold, ATestMoveFindsAJointTurningTheOtherWayWhereTheMarksCouldNot) {
    FakeFeedback feedback{hold};
    const JointTable files = default_joint_table();
    mode.watch_feedback(feedback, files);
    feedback.still = true;
    accept_the_base(mode);
    EXPECT_EQ(mode.take_finding(), "") << "no direction can be read from a feedback that held still";
    feedback.still = false;
    feedback.units_per_us = -0.255;  // the joint truly turns against its pulse
    ASSERT_TRUE(mode.verify(0, why)) << why;
    std::int64_t now = 0;
    while (mode.verifying() && now < 10'000'000) mode.advance(now += 100'000);
    const std::string found = mode.take_finding();
    EXPECT_EQ(found.rfind("the base turns the other way from its marks", 0), 0u) << found;
}

}  // namespace
}  // namespace armpanel

namespace armpanel {
namespace {

// A servo that stops short of a point of the test move is held where it stands, and the strip says so.
TEST_F(CalibrationModeOverAHold, ATestMoveThatCannotReachItsPointStopsAndSaysWhere) {
    accept_the_base(mode);
    hold.stops_at_us = 1700;  // short of the move's 1789
    ASSERT_TRUE(mode.verify(0, why)) << why;
    std::int64_t now = 0;
    while (mode.verifying() && now < 20'000'000) mode.advance(now += 100'000);
    EXPECT_FALSE(mode.verifying());
    EXPECT_LT(now, 10'000'000) << "given up within a few seconds";
    EXPECT_EQ(mode.take_finding(), "the test move stopped: servo 0 did not reach 1789 us (it stands at 1700 us)");
    EXPECT_EQ(hold.target_us, 1700) << "held where it stands, not pressed on toward the point";
}

}  // namespace
}  // namespace armpanel
