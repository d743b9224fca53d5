// The servo arm previewed on the simulated card: servo.txt's limits in axis units, and the
// simulated arm taking as long as the servo arm takes.
#include "backends/servocard/servo_preview.h"
#include "backends/simcard/simulated_card.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/platform/temp_dir.h"

namespace armpanel {
namespace {

TEST(ServoPreview, LimitsComeInAxisUnitsThroughThePulseRange) {
    struct Case {
        AxisMap axis;
        double speed, accel;  // units/s, units/s2
    };
    const Case cases[] = {
        {AxisMap{0, 1000, 2000, FeedbackSource::position, 0, 1000, 0}, 255, 0},
        {AxisMap{0, 2000, 1000, FeedbackSource::position, 0, 500, 2000}, 127.5, 510},  // turned round
        {AxisMap{0, 700, 2300, FeedbackSource::position, 0, 0, 0}, 0, 0},             // no limit
    };
    for (const Case& c : cases) {
        const MotionLimits l = preview_limit(c.axis);
        EXPECT_DOUBLE_EQ(l.speed, c.speed);
        EXPECT_DOUBLE_EQ(l.accel, c.accel);
    }
}

// The simulated arm under a limit takes the servo arm's time however often it is asked, and
// writing the same output each pass does not start its ramp again.
TEST(ServoPreview, TheSimulatedArmTakesTheServoArmsTime) {
    struct Case {
        AxisMap axis;
        double seconds;  // 128 -> 255 is 498 us of pulse on a 1000-2000 axis
    };
    const Case cases[] = {
        {AxisMap{0, 1000, 2000, FeedbackSource::position, 0, 1000, 0}, 0.498},
        {AxisMap{0, 1000, 2000, FeedbackSource::position, 0, 250, 0}, 1.992},
        {AxisMap{0, 1000, 2000, FeedbackSource::position, 0, 0, 1000}, 1.411},  // up half way, down the rest
    };
    for (const Case& c : cases) {
        SimulatedCard card;
        card.set_speed(10000);  // the card's own speed out of the way
        card.set_axis_limit(0, preview_limit(c.axis));
        card.write(kCardSegment, kCardOutputs, 255, 0);
        std::int64_t arrived = -1;
        for (std::int64_t t = 0; t <= 4'000'000 && arrived < 0; t += 1000) {
            if (t % 50'000 == 0) card.write(kCardSegment, kCardOutputs, 255, t);  // a pass's Send
            card.advance(t);
            if (card.position(0) >= 255) arrived = t;
        }
        EXPECT_NEAR(static_cast<double>(arrived) / 1e6, c.seconds, 0.03) << c.axis.speed_us_per_s << " " << c.axis.accel_us_per_s2;
    }
}

class ServoPreviewFile : public TempDirTest {};

TEST_F(ServoPreviewFile, AFileOfEitherProtocolGivesItsLimitsAndABadOneIsSaid) {
    MotionLimits limits[kAxes];
    bool found = true;
    std::string error;
    EXPECT_TRUE(preview_limits("servo.txt", limits, found, error));
    EXPECT_FALSE(found);  // none: nothing to put on the arm
    // an ASCII controller's channel 31: only that protocol reads it
    std::ofstream("servo.txt") << "axis 0 channel 31 speed 500\n";
    ASSERT_TRUE(preview_limits("servo.txt", limits, found, error)) << error;
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(limits[0].speed, 127.5);
    EXPECT_DOUBLE_EQ(limits[1].speed, 255);  // the default 1000 us/s
    std::ofstream("servo.txt") << "axis 9\n";
    EXPECT_FALSE(preview_limits("servo.txt", limits, found, error));
    EXPECT_EQ(error.rfind("servo.txt:1: usage: axis", 0), 0u) << error;
}

}  // namespace
}  // namespace armpanel
