// The servo arm previewed on the simulated card: servo.txt's limits in axis units, and the
// simulated arm taking as long as the servo arm takes.
#include "backends/servocard/servo_preview.h"
#include "backends/simcard/simulated_card.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/platform/temp_dir.h"

namespace armpanel {
namespace {

// As the controller holds them: rounded down to its units.
TEST(ServoPreview, LimitsComeInAxisUnitsThroughThePulseRange) {
    struct Case {
        AxisMap axis;
        ServoProtocol protocol;
        double speed, accel;  // units/s, units/s2
    };
    const ServoProtocol m = ServoProtocol::maestro, a = ServoProtocol::ssc32;
    const Case cases[] = {
        {AxisMap{0, 1000, 2000, FeedbackSource::position, 0, 1000, 0}, m, 255, 0},
        {AxisMap{0, 2000, 1000, FeedbackSource::position, 0, 500, 2000}, m, 127.5, 478.125},  // turned round; 6 units
        {AxisMap{0, 700, 2300, FeedbackSource::position, 0, 0, 0}, m, 0, 0},                 // no limit
        {AxisMap{0, 1000, 2000, FeedbackSource::position, 0, 38, 0}, m, 6.375, 0},           // 25 us/s, not 38
        {AxisMap{0, 1000, 2000, FeedbackSource::position, 0, 38, 0}, a, 9.69, 0},            // whole us/s
    };
    for (const Case& c : cases) {
        const MotionLimits l = preview_limit(c.axis, c.protocol);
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
        // up half way, down the rest, at 937.5 us/s2: the three whole units under 1000
        {AxisMap{0, 1000, 2000, FeedbackSource::position, 0, 0, 1000}, 1.458},
    };
    for (const Case& c : cases) {
        SimulatedCard card;
        card.set_speed(10000);  // the card's own speed out of the way
        card.set_axis_limit(0, preview_limit(c.axis, ServoProtocol::maestro));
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
    ServoPreview preview;
    bool found = true;
    std::string error;
    EXPECT_TRUE(preview_settings("servo.txt", preview, found, error));
    EXPECT_FALSE(found);  // none: nothing to put on the arm
    // an ASCII controller's channel 31: only that protocol reads it, in its whole us/s
    std::ofstream("servo.txt") << "axis 0 channel 31 speed 510\nmove_ms 2000\n";
    ASSERT_TRUE(preview_settings("servo.txt", preview, found, error)) << error;
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(preview.limits[0].speed, 130.05);
    EXPECT_DOUBLE_EQ(preview.limits[1].speed, 255);  // the default 1000 us/s
    EXPECT_EQ(preview.move_ms, 2000);
    // the compact controller's: 510 us/s held as 500
    std::ofstream("servo.txt") << "axis 0 speed 510\n";
    ASSERT_TRUE(preview_settings("servo.txt", preview, found, error)) << error;
    EXPECT_DOUBLE_EQ(preview.limits[0].speed, 127.5);
    std::ofstream("servo.txt") << "axis 9\n";
    EXPECT_FALSE(preview_settings("servo.txt", preview, found, error));
    EXPECT_EQ(error.rfind("servo.txt:1: usage: axis", 0), 0u) << error;
}

}  // namespace
}  // namespace armpanel
