// The calibration mode as the arm window gives it: entered by its button, a joint taken up and
// moved by keys, the wheel and the pulse's slider, never faster than the slew rate; leaving
// writes nothing and leaves the servo where it was put.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "armview/arm_view_model.h"
#include "backends/servocard/servo_map.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

struct CalibrationWindow : ::testing::Test {
    InScratchFolder folder{"calibration_panel"};
    SimulatedCard card;
    ArmViewModel model{card, default_joint_table()};
    std::int64_t now = 0;

    CalibrationWindow() { card.set_instant(); }
    int panel_top() const { return model.height() - kTeachPanelHeight; }  // the sliders' strip's
    int strip_top() const { return model.calibration_layout().top; }      // the calibration strip's
    void click(const Rect& r) {
        model.mouse_down(r.x + r.w / 2, r.y + r.h / 2, 1, now);
        model.mouse_up(now);
    }
    void click(CalibrationButton b) { click(model.calibration_layout().button(b)); }
    void run_for(double seconds) {
        for (std::int64_t end = now + static_cast<std::int64_t>(seconds * 1e6); now < end;) model.advance(now += 10'000);
    }
    double pulse() { return model.calibration()->pulse_us(); }
};

TEST_F(CalibrationWindow, EnteredByItsButtonTheServoGoesSlowlyWhereTheUserMovesIt) {
    click(TeachPanelLayout{panel_top(), model.width()}.calibrate_button());
    ASSERT_TRUE(model.calibrating());
    model.calibration_key(CalibrationKey::shoulder, now);
    run_for(0.1);
    EXPECT_EQ(pulse(), 1500) << "the middle of its travel";
    for (int i = 0; i < 5; ++i) model.calibration_key(CalibrationKey::much_more, now);
    run_for(0.1);
    EXPECT_NEAR(pulse(), 1520, 0.5) << "200 us a second at most";
    run_for(1);
    EXPECT_EQ(pulse(), 1550);
    EXPECT_EQ(card.output(1), std::lround(550.0 * kAxisMax / 1000));
    // a wheel notch over the panel, then a press on the pulse's slider three quarters along
    model.wheel(20, strip_top() + 60, -2, now);
    EXPECT_EQ(model.calibration()->target_us(), 1540);
    const Rect track = model.calibration_layout().track();
    model.mouse_down(track.x + (track.w - 1) * 3 / 4, track.y + 2, 1, now);
    model.mouse_up(now);
    EXPECT_NEAR(model.calibration()->target_us(), 1750, 1);
    run_for(0.5);
    EXPECT_NEAR(pulse(), 1550 + 100, 1);
}

TEST_F(CalibrationWindow, LeavingAtAnyStepWritesNothingAndTheServoStaysWhereItWasPut) {
    struct Case {
        const char* step;
        void (*leave)(CalibrationWindow&);
    };
    const Case cases[] = {
        {"Esc, a mark made", [](CalibrationWindow& w) { w.model.calibration_key(CalibrationKey::leave, w.now); }},
        {"the Leave button", [](CalibrationWindow& w) { w.click(CalibrationButton::leave); }},
        {"the Calibrate key again", [](CalibrationWindow& w) { w.model.toggle_calibration(w.now); }},
    };
    for (const Case& c : cases) {
        model.toggle_calibration(now);
        click(CalibrationButton::elbow);
        model.calibration_key(CalibrationKey::much_less, now);
        run_for(0.2);
        click(CalibrationButton::straight);
        EXPECT_TRUE(model.calibration()->marked(CalibrationMark::straight)) << c.step;
        click(CalibrationButton::accept);
        EXPECT_NE(model.calibration_note().find("mark second angle first"), std::string::npos) << c.step;
        const int held = card.output(2);
        c.leave(*this);
        EXPECT_FALSE(model.calibrating()) << c.step;
        run_for(0.5);
        EXPECT_EQ(card.output(2), held) << c.step;
        EXPECT_FALSE(std::filesystem::exists(kServoMapFile)) << c.step;
        EXPECT_FALSE(std::filesystem::exists(kArmFileName)) << c.step;
    }
}

TEST_F(CalibrationWindow, TheWristsTwoServosMoveByTheirOwnKeysWheelAndSliders) {
    model.toggle_calibration(now);
    model.calibration_key(CalibrationKey::base, now);
    model.calibration_key(CalibrationKey::turn, now);
    EXPECT_EQ(model.calibration_note(), "the turn and its ends are the wrist's marks") << "a joint has no turn";
    model.calibration_key(CalibrationKey::wrist, now);
    run_for(0.1);
    CalibrationMode& mode = *model.calibration();
    ASSERT_EQ(mode.part(), CalibrationPart::wrist);
    model.calibration_key(CalibrationKey::much_more, now);  // A up 10
    model.calibration_key(CalibrationKey::much_less_b, now);  // B down 10, then 1 up
    model.calibration_key(CalibrationKey::more_b, now);
    run_for(0.2);
    EXPECT_EQ(mode.pulse_us(0), 1510);
    EXPECT_EQ(mode.pulse_us(1), 1491);
    model.set_shift(true);  // the wheel with Shift: servo B
    model.wheel(20, strip_top() + 100, 2, now);
    model.set_shift(false);
    EXPECT_EQ(mode.target_us(1), 1501);
    EXPECT_EQ(mode.target_us(0), 1510);
    // B's slider, the right-hand one, pressed at its far end
    const CalibrationPanelLayout layout = model.calibration_layout();
    ASSERT_EQ(layout.part, CalibrationPart::wrist);
    model.mouse_down(layout.track(1).x + layout.track(1).w - 1, layout.track(1).y + 2, 1, now);
    model.mouse_up(now);
    EXPECT_EQ(mode.target_us(1), 2000);
    EXPECT_EQ(mode.target_us(0), 1510);
    run_for(3);
    EXPECT_EQ(card.output(4), 255);
    EXPECT_EQ(card.output(3), std::lround(510.0 * kAxisMax / 1000));
    click(layout.button(CalibrationButton::turn1));
    EXPECT_TRUE(mode.marked(CalibrationMark::turn_end_a));
    click(layout.button(CalibrationButton::accept));
    EXPECT_EQ(model.calibration_note(), "mark straight first");
}

TEST_F(CalibrationWindow, SaveWritesBothFilesOnlyOnceAJointIsAccepted) {
    model.toggle_calibration(now);
    click(CalibrationButton::save);
    EXPECT_EQ(model.calibration_note(), "no joint is calibrated yet");
    click(CalibrationButton::base);
    const struct {
        double pulse_us;
        CalibrationButton mark;
    } marks[] = {{1500, CalibrationButton::straight},
                 {1833, CalibrationButton::second},
                 {1000, CalibrationButton::end1},
                 {2000, CalibrationButton::end2}};
    for (const auto& m : marks) {
        model.calibration()->move_to(m.pulse_us, now);
        run_for(6);  // the whole travel takes 5 s
        click(m.mark);
    }
    click(CalibrationButton::accept);
    click(CalibrationButton::save);
    EXPECT_NE(model.calibration_note().find("saved servo.txt and arm.txt"), std::string::npos) << model.calibration_note();
    const JointTable table = load_joint_table(kArmFileName, stderr);
    // 90 degrees a third of a millisecond on: the whole 1000 us is 270 degrees (the marks lie
    // on whole axis units of the card, about 4 us apart)
    EXPECT_NEAR(table.row(Joint::base).at_0, -135, 3);
    EXPECT_NEAR(table.row(Joint::base).at_255, 135, 3);
    EXPECT_TRUE(std::filesystem::exists(kServoMapFile));
}


}  // namespace
}  // namespace armpanel

namespace armpanel {
namespace {

// The test move after a joint is accepted: slowly most of the way to each soft limit and back to
// straight, read against the calibration; a move of the user's stops it.
TEST_F(CalibrationWindow, VerifyPlaysAShortTestMoveWithinTheSoftLimitsAndSaysHowItWent) {
    model.toggle_calibration(now);
    click(CalibrationButton::base);
    click(CalibrationButton::verify);
    EXPECT_EQ(model.calibration_note(), "accept its marks first");
    // straight at 1500, 90 degrees at 1833: 0.27 degrees a microsecond; the ends at 1000 and 2000
    for (const auto& [pulse_us, mark] : {std::pair{1500.0, CalibrationButton::straight}, {1833.0, CalibrationButton::second},
                                        {1000.0, CalibrationButton::end1}, {2000.0, CalibrationButton::end2}}) {
        model.calibration()->move_to(pulse_us, now);
        run_for(6);
        click(mark);
    }
    click(CalibrationButton::accept);
    click(CalibrationButton::verify);
    CalibrationMode& mode = *model.calibration();
    ASSERT_TRUE(mode.verifying()) << model.calibration_note();
    double least = 1e9, most = 0;
    bool from_straight = false;  // it goes to straight first, from the end last marked
    for (int i = 0; i < 2000 && mode.verifying(); ++i) {
        run_for(0.01);
        from_straight = from_straight || std::fabs(mode.pulse_us() - 1500) < 3;
        if (from_straight) least = std::min(least, mode.pulse_us()), most = std::max(most, mode.pulse_us());
    }
    EXPECT_FALSE(mode.verifying());
    // 60 % of the way to the soft limits, 5 degrees inside the ends at +-135: +-78 degrees
    EXPECT_NEAR(most, 1500 + 78 / 0.27, 6);
    EXPECT_NEAR(least, 1500 - 78 / 0.27, 6);
    EXPECT_NEAR(mode.pulse_us(), 1500, 3) << "back at straight";
    EXPECT_NE(model.calibration_note().find("the test move: the base follows its calibration within"), std::string::npos)
        << model.calibration_note();

    click(CalibrationButton::verify);
    run_for(0.5);
    model.calibration_key(CalibrationKey::more, now);
    EXPECT_FALSE(mode.verifying());
    EXPECT_EQ(model.calibration_note(), "the test move stopped");
    EXPECT_FALSE(std::filesystem::exists(kArmFileName)) << "a test move saves nothing";
}

// The strip takes the rows its text asks from the view in every window the placement gives, and
// its buttons' rows in the shortest; leaving gives them back.
TEST_F(CalibrationWindow, TheStripTakesTheRowsItNeedsAndGivesThemBack) {
    const struct {
        int width, height;
    } windows[] = {{320, 540}, {320, 628}, {640, 628}, {640, 1080}, {1280, 1080}, {kArmWindowMinWidth, kArmWindowMinHeight}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        model.resize(w.width, w.height);
        model.toggle_calibration(now);
        ASSERT_TRUE(model.calibrating());
        model.calibration_key(CalibrationKey::wrist, now);
        const CalibrationPanelLayout strip = model.calibration_layout();
        EXPECT_EQ(strip.top + strip.height, model.height());
        EXPECT_GE(strip.top, 40) << "a band of view stays";
        if (model.height() - calibration_strip_height(w.width) >= 120) {
            EXPECT_GE(strip.height, calibration_strip_height(w.width)) << "the whole text";
        }
        for (int i = 0; i < kCalibrationButtons; ++i) {
            const Rect b = strip.button(static_cast<CalibrationButton>(i));
            if (b.w > 0) {
                EXPECT_LE(b.y + b.h, model.height()) << "button " << i;
            }
        }
        model.toggle_calibration(now);
        EXPECT_EQ(model.height() - model.calibration_layout().top, kTeachPanelHeight) << "the sliders' rows again";
    }
}

}  // namespace
}  // namespace armpanel
