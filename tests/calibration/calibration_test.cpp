// A joint calibrated from the marks the user makes on its servo, and the lines of servo.txt and
// arm.txt that the calibration sets, every other line kept as written.
#include "calibration/joint_calibration.h"
#include "calibration/calibration_save.h"
#include "calibration/settings_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "backends/servocard/servo_map.h"
#include "geometry/kinematics.h"
#include "platform/line_file.h"
#include "tests/platform/temp_dir.h"

namespace armpanel {
namespace {

TEST(JointCalibration, MarksGiveThePulseRangeTheRowAndTheSoftLimits) {
    std::string why;
    // straight at 1500 us, 90 degrees at 2000: 0.18 degrees a microsecond
    const auto c = calibrate_joint({1500, 2000, 90, 2200, 900}, why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->pulse_low_us, 900);
    EXPECT_EQ(c->pulse_high_us, 2200);
    EXPECT_NEAR(c->row.at_0, -108, 1e-9);
    EXPECT_NEAR(c->row.at_255, 126, 1e-9);
    EXPECT_NEAR(c->limit.low, -103, 1e-9);
    EXPECT_NEAR(c->limit.high, 121, 1e-9);

    // mounted the other way round: the angle falls as the pulse grows
    const auto r = calibrate_joint({1500, 1250, 45, 1000, 2000}, why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(r->pulse_low_us, 1000);
    EXPECT_NEAR(r->row.at_0, 90, 1e-9);
    EXPECT_NEAR(r->row.at_255, -90, 1e-9);
    EXPECT_NEAR(r->limit.low, -85, 1e-9);
    EXPECT_NEAR(r->limit.high, 85, 1e-9);
}

TEST(JointCalibration, MarksThatGiveNoCalibrationSayWhy) {
    struct Case {
        JointMarks marks;
        const char* why;
    };
    const Case cases[] = {
        {{1500, 1800, 0, 1000, 2000}, "the second angle must not be 0"},
        {{1500, 1510, 90, 1000, 2000}, "too near together to give the joint's scale"},
        {{1500, 1800, 90, 1490, 1520}, "the two ends lie too near together"},
        {{1500, 1800, 90, 1600, 2000}, "straight lies outside the two ends"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(calibrate_joint(c.marks, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(SettingsLines, OnlyTheOwnedWordsChangeAndEveryOtherLineAndCommentStays) {
    const std::string servo =
        "# my arm\n"
        "axis 0 channel 6 pulse 700 2300 speed 600   # wide base\n"
        "axis 1 pulse 1000 2000\n"
        "axis 1 speed 400 pulse 1100 1900  # this one counts\n"
        "feedback 2 echo";
    EXPECT_EQ(with_servo_pulse(servo, 0, 810, 2190),
              "# my arm\n"
              "axis 0 channel 6 pulse 810 2190 speed 600   # wide base\n"
              "axis 1 pulse 1000 2000\n"
              "axis 1 speed 400 pulse 1100 1900  # this one counts\n"
              "feedback 2 echo");
    EXPECT_EQ(with_servo_pulse(servo, 1, 950, 2050),
              "# my arm\n"
              "axis 0 channel 6 pulse 700 2300 speed 600   # wide base\n"
              "axis 1 pulse 1000 2000\n"
              "axis 1 speed 400 pulse 950 2050  # this one counts\n"
              "feedback 2 echo");
    EXPECT_EQ(with_servo_pulse(servo, 2, 2000, 1000), servo + "\naxis 2 pulse 2000 1000\n");
    EXPECT_EQ(with_servo_pulse("", 3, 1000, 2000), "axis 3 pulse 1000 2000\n");

    const std::string arm =
        "elbow  -120  120   # as shipped\n"
        "link upper 150\n"
        "limit elbow -100 100\n";
    EXPECT_EQ(with_joint_row(arm, Joint::elbow, {131.25, -98.5}),
              "elbow  131.25  -98.5   # as shipped\n"
              "link upper 150\n"
              "limit elbow -100 100\n");
    EXPECT_EQ(with_joint_limit(arm, Joint::elbow, {-93.5, 126}),
              "elbow  -120  120   # as shipped\n"
              "link upper 150\n"
              "limit elbow -93.5 126\n");
    EXPECT_EQ(with_joint_row(arm, Joint::shoulder, {-80, 95}), arm + "shoulder -80 95\n");
    EXPECT_EQ(with_joint_limit(arm, Joint::base, {-120, 120}), arm + "limit base -120 120\n");
}

// An emulated arm whose servos are mounted otherwise than its files say (servos at 1000-2000 us,
// arm.txt's default rows): each joint's true angle is linear in its servo's pulse, with its own
// zero (an offset), its own scale, and one servo turned the other way round.
struct TrueJoint {
    Joint joint;
    int axis;
    double zero_us;      // the pulse at which it truly stands straight
    double deg_per_us;   // negative: mounted the other way round
    double end_deg;      // its mechanical ends, either way
};
constexpr TrueJoint kTrueArm[] = {
    {Joint::base, 0, 1540, 0.27, 120},
    {Joint::shoulder, 1, 1465, -0.18, 80},   // reversed, the files say 0.18
    {Joint::elbow, 2, 1520, 0.276, 105},     // a fifth more than the files' 0.24
};

double true_angle(const TrueJoint& j, double pulse_us) { return (pulse_us - j.zero_us) * j.deg_per_us; }
// The pulse at which the true joint stands at `deg`, to the whole microsecond the user moves in.
double pulse_at(const TrueJoint& j, double deg) { return std::round(j.zero_us + deg / j.deg_per_us); }

TEST(JointCalibration, AgainstAnArmThatDiffersFromItsFilesTheAnglesAndTheTipAgreeAfterwards) {
    std::string servo = "# servos\n", arm = "link upper 120   # as measured\n";
    for (const TrueJoint& j : kTrueArm) {
        const JointMarks marks{pulse_at(j, 0), pulse_at(j, 45), 45, pulse_at(j, -j.end_deg), pulse_at(j, j.end_deg)};
        std::string why;
        const auto c = calibrate_joint(marks, why);
        ASSERT_TRUE(c) << joint_name(j.joint) << ": " << why;
        servo = with_servo_pulse(servo, j.axis, static_cast<int>(c->pulse_low_us), static_cast<int>(c->pulse_high_us));
        arm = with_joint_limit(with_joint_row(arm, j.joint, c->row), j.joint, c->limit);
    }
    const ServoMapRead map = parse_servo_map(servo, ServoProtocol::maestro, "servo.txt");
    ASSERT_TRUE(map.ok()) << servo;
    JointTable table = default_joint_table();
    ASSERT_EQ(apply_joint_lines(arm, "arm.txt", table, nullptr), 0) << arm;

    // where the files now say each joint stands, against where it truly is
    auto pulse_of = [&](int axis, double v) {
        const AxisMap& a = map.map.axes[axis];
        return a.low_us + (a.high_us - a.low_us) * v / 255.0;
    };
    for (const TrueJoint& j : kTrueArm)
        for (int v = 0; v <= 255; v += 5)
            EXPECT_NEAR(table.value(j.joint, v), true_angle(j, pulse_of(j.axis, v)), 1.0) << joint_name(j.joint) << " at " << v;

    // and where the tip is, over a grid of poses: the truth drawn through a table of whole turns,
    // each joint at exactly its true angle
    JointTable turns = default_joint_table();
    for (const TrueJoint& j : kTrueArm) turns.rows[static_cast<int>(j.joint)] = {-180, 180};
    for (int b = 0; b <= 255; b += 51)
        for (int s = 0; s <= 255; s += 51)
            for (int e = 0; e <= 255; e += 51) {
                const double axes[kAxes] = {double(b), double(s), double(e), 128, 128, 128};
                double truly[kAxes] = {128, 128, 128, 128, 128, 128};
                for (const TrueJoint& j : kTrueArm)
                    truly[j.axis] = *turns.axis_value(j.joint, true_angle(j, pulse_of(j.axis, axes[j.axis])));
                EXPECT_LT(length(arm_frame(axes, table).tip - arm_frame(truly, turns).tip), 5.0) << b << " " << s << " " << e;
            }
}

class CalibrationSave : public TempDirTest {};

TEST_F(CalibrationSave, BothFilesAreSavedOrNeither) {
    write("servo.txt", "axis 0 pulse 1000 2000  # old\n");
    write("arm.txt", "base -135 135\n");
    std::string why;
    ASSERT_TRUE(save_together({"servo.txt", "axis 0 pulse 900 2100  # old\n"}, {"arm.txt", "base -140 140\n"}, why)) << why;
    EXPECT_EQ(read_line_file("servo.txt").text, "axis 0 pulse 900 2100  # old\n");
    EXPECT_EQ(read_line_file("arm.txt").text, "base -140 140\n");

    // the second cannot be saved (a folder under its name): the first stays as it was
    std::filesystem::create_directory("folder.txt");
    EXPECT_FALSE(save_together({"servo.txt", "axis 0 pulse 800 2200\n"}, {"folder.txt", "base 0 1\n"}, why));
    EXPECT_EQ(why.rfind("folder.txt: ", 0), 0u) << why;
    EXPECT_EQ(read_line_file("servo.txt").text, "axis 0 pulse 900 2100  # old\n");
    EXPECT_FALSE(save_together({"new.txt", "axis 0 pulse 800 2200\n"}, {"folder.txt", "base 0 1\n"}, why));
    EXPECT_FALSE(std::filesystem::exists("new.txt")) << "a file that was not there is not left there";
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path() << " left behind";
}

}  // namespace
}  // namespace armpanel
