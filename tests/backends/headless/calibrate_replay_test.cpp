// Calibrating an emulated arm whose servos are mounted otherwise than its files say, as a user
// does in the arm window, on the virtual clock: afterwards the files, the view and the arm agree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "armview/arm_view_model.h"
#include "backends/servocard/servo_map.h"
#include "core/core.h"
#include "geometry/kinematics.h"
#include "platform/line_file.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/program_state.h"

namespace armpanel {
namespace {

// The files the arm starts with: axis 0 on pulses of its own, a comment, a word the mode leaves.
constexpr char kServoText[] = "# the lab arm\naxis 0 channel 0 pulse 900 2100 speed 500\n";
constexpr char kArmText[] = "# lengths as measured\nlink upper 120\n";
constexpr double kOldPulses[kCardAxes][2] = {{900, 2100}, {1000, 2000}, {1000, 2000}, {1000, 2000}, {1000, 2000},
                                              {1000, 2000}};

struct Mounted {
    int axis;
    TrueMount mount;
    double second_deg;  // the second angle the user marks
};
// an offset, another scale and a joint mounted the other way round
constexpr Mounted kMounts[] = {{0, {12, 1}, 90}, {1, {-8, 1.1}, 45}, {2, {5, -1}, 90}};

std::string text_of(const char* path) { return read_line_file(path).text; }

// The pulse a servo.txt axis gives a commanded value.
double pulse_of(const AxisMap& m, double value) { return m.low_us + (m.high_us - m.low_us) * value / kAxisMax; }

// The lines of a text that start with `head`.
int lines_starting(const std::string& text, const std::string& head) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.rfind(head, 0) == 0;
    return n;
}

// What the user sees of an emulated arm: where a shaft value truly puts the joint.
class TrueArm {
public:
    TrueArm() {
        card_.set_instant();
        for (const Mounted& m : kMounts) card_.set_true_mount(m.axis, m.mount);
    }
    void remount(int axis, const TrueMount& mount) { card_.set_true_mount(axis, mount); }
    double true_position(int axis, int shaft) {
        card_.hold_axis(axis, static_cast<std::uint8_t>(shaft));
        return card_.true_position(axis);
    }
    // Between two shaft values, as a servo given a pulse between theirs stands.
    double true_position_at(int axis, double shaft) {
        const int below = std::clamp(static_cast<int>(std::floor(shaft)), 0, kAxisMax - 1);
        const double t = shaft - below;
        return (1 - t) * true_position(axis, below) + t * true_position(axis, below + 1);
    }
    // The joint's true angle for a pulse, and the pulse the files give for an angle.
    double angle_at_pulse(int axis, double pulse_us) {
        const double shaft = (pulse_us - kOldPulses[axis][0]) * kAxisMax / (kOldPulses[axis][1] - kOldPulses[axis][0]);
        return truth_.value(static_cast<Joint>(axis), true_position_at(axis, shaft));
    }
    double angle(int axis, int shaft) { return truth_.value(static_cast<Joint>(axis), true_position(axis, shaft)); }
    // The pulse at which the user sees the joint nearest `deg`.
    double pulse_at(int axis, double deg) {
        int best = 0;
        for (int v = 1; v <= kAxisMax; ++v)
            if (std::fabs(angle(axis, v) - deg) < std::fabs(angle(axis, best) - deg)) best = v;
        return pulse(axis, best);
    }
    // The pulses at the joint's two mechanical ends: where moving the servo on moves it no more
    // (or the end of the pulses the card gives).
    std::pair<double, double> ends(int axis) {
        int low = 0, high = kAxisMax;
        while (low < kAxisMax && true_position(axis, low) == true_position(axis, low + 1)) ++low;
        while (high > 0 && true_position(axis, high) == true_position(axis, high - 1)) --high;
        return {pulse(axis, low), pulse(axis, high)};
    }
    static double pulse(int axis, double shaft) {
        return kOldPulses[axis][0] + (kOldPulses[axis][1] - kOldPulses[axis][0]) * shaft / kAxisMax;
    }
    const JointTable& truth() const { return truth_; }

private:
    SimulatedCard card_;
    JointTable truth_ = default_joint_table();  // the files' rows, true of the servo as the files mount it
};

class CalibrateReplay : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        flags_at_load();
        view_ = std::make_unique<ArmViewModel>(card(), default_joint_table());
        attach_arm_view(view_.get());
        std::ofstream(kServoMapFile) << kServoText;
        std::ofstream(kArmFileName) << kArmText;
    }
    void run(const std::string& text) {
        script(text);
        ASSERT_TRUE(run_until_script_ends([] { main(); }));
    }
    // A user's whole calibration of one joint, by eye.
    static std::string joint_lines(TrueArm& arm, const Mounted& m) {
        const auto [end1, end2] = arm.ends(m.axis);
        std::ostringstream s;
        s << "calibrate joint " << m.axis << "\ncalibrate angle " << m.second_deg << "\n"
          << "calibrate pulse " << arm.pulse_at(m.axis, 0) << "\ncalibrate mark straight\n"
          << "calibrate pulse " << arm.pulse_at(m.axis, m.second_deg) << "\ncalibrate mark second\n"
          << "calibrate pulse " << end1 << "\ncalibrate mark end1\n"
          << "calibrate pulse " << end2 << "\ncalibrate mark end2\ncalibrate accept\n";
        return s.str();
    }
    static std::string mount_lines() {
        std::ostringstream s;
        for (const Mounted& m : kMounts) s << "mount " << m.axis << " " << m.mount.offset << " " << m.mount.scale << "\n";
        return s.str();
    }
    InScratchFolder folder_{"calibrate"};
    std::unique_ptr<ArmViewModel> view_;  // the arm window's model, whose calibration mode the lines drive
};

TEST_F(CalibrateReplay, AfterCalibrationTheViewTheTipAndTheArmAgree) {
    TrueArm arm;
    std::string text = mount_lines();
    for (const Mounted& m : kMounts) text += joint_lines(arm, m);
    run(text + "calibrate save\ncalibrate leave\nwait 0.5\n");

    const JointTable table = load_joint_table(kArmFileName, stderr);
    const ServoMapRead servo = read_servo_map_any(kServoMapFile);
    ASSERT_TRUE(servo.ok());
    EXPECT_EQ(text_of(kServoMapFile).rfind("# the lab arm\naxis 0 channel 0 pulse ", 0), 0u) << text_of(kServoMapFile);
    EXPECT_NE(text_of(kServoMapFile).find(" speed 500"), std::string::npos);
    EXPECT_EQ(text_of(kArmFileName).rfind(kArmText, 0), 0u) << text_of(kArmFileName);

    // a grid of poses the calibrated files allow, as the program would command them
    for (double base : {-100.0, -30.0, 0.0, 60.0, 110.0})
        for (double shoulder : {-60.0, 0.0, 40.0})
            for (double elbow : {-90.0, 0.0, 70.0}) {
                const double want[3] = {base, shoulder, elbow};
                double commanded[kAxes] = {128, 128, 128, 128, 128, 128}, truly[kAxes] = {128, 128, 128, 128, 128, 128};
                for (int a = 0; a < 3; ++a) {
                    const Joint j = static_cast<Joint>(a);
                    ASSERT_TRUE(table.limits[a]) << a;
                    ASSERT_GE(want[a], table.limits[a]->low);
                    ASSERT_LE(want[a], table.limits[a]->high);
                    const auto v = table.axis_value(j, want[a]);
                    ASSERT_TRUE(v);
                    commanded[a] = std::round(*v);
                    const double seen = table.value(j, commanded[a]);
                    const double real = arm.angle_at_pulse(a, pulse_of(servo.map.axes[a], commanded[a]));
                    // the view shows the joint where it truly stands (the value commanded is
                    // whole: the angle wanted is the view's within half an axis unit)
                    EXPECT_NEAR(seen, real, 1.0) << "joint " << a << " at " << want[a];
                    truly[a] = table.axis_value(j, real).value_or(-1);
                }
                // the tip the view draws against the tip of the arm as it truly stands
                const Vec3 seen = arm_frame(commanded, table).tip, real = arm_frame(truly, table).tip;
                EXPECT_LT(length(seen - real), 5.0) << base << " " << shoulder << " " << elbow;
            }
}

TEST_F(CalibrateReplay, LeavingAtAnyStepWritesNothingAndLeavesTheServoWhereItWas) {
    TrueArm arm;
    // a joint half marked, one not accepted for a missing mark, and a save with nothing accepted
    run(mount_lines() + "calibrate joint 1\ncalibrate pulse 1700\ncalibrate mark straight\ncalibrate accept\n"
        "calibrate save\ncalibrate nudge -100\nwait 0.2\ncalibrate leave\nwait 2\n");
    EXPECT_EQ(text_of(kServoMapFile), kServoText);
    EXPECT_EQ(text_of(kArmFileName), kArmText);
    // it went slowly: 1500 to 1700 at 200 us a second, then 40 us of the nudge in 0.2 s
    EXPECT_EQ(card().output(1), std::lround((1660.0 - 1000) * kAxisMax / 1000));
    EXPECT_GE(now_us(), 1'000'000 + 200'000);
}

TEST_F(CalibrateReplay, AJointDoneAgainReplacesOnlyItsOwnLines) {
    TrueArm arm;
    run(mount_lines() + joint_lines(arm, kMounts[0]) + joint_lines(arm, kMounts[1]) + "calibrate save\n");
    const JointTable first = load_joint_table(kArmFileName, stderr);
    // later the base's servo is put back on its shaft otherwise, and the base done again, its
    // second angle marked the other way this time
    Mounted again = kMounts[0];
    again.mount.offset = 20;
    again.second_deg = -90;
    arm.remount(0, again.mount);
    run("mount 0 20 1\n" + joint_lines(arm, again) + "calibrate save\n");
    const JointTable second = load_joint_table(kArmFileName, stderr);
    const ServoMapRead servo = read_servo_map_any(kServoMapFile);
    EXPECT_NE(second.row(Joint::base).at_0, first.row(Joint::base).at_0) << "the base done again";
    EXPECT_EQ(second.row(Joint::shoulder).at_0, first.row(Joint::shoulder).at_0);
    EXPECT_EQ(second.row(Joint::shoulder).at_255, first.row(Joint::shoulder).at_255);
    for (double deg : {-100.0, 0.0, 100.0}) {
        const double value = std::round(*second.axis_value(Joint::base, deg));
        EXPECT_NEAR(arm.angle_at_pulse(0, pulse_of(servo.map.axes[0], value)), second.value(Joint::base, value), 1.0);
    }
    const std::string arm_text = text_of(kArmFileName);
    EXPECT_EQ(lines_starting(arm_text, "base "), 1) << arm_text;
    EXPECT_EQ(lines_starting(arm_text, "limit base "), 1) << arm_text;
    EXPECT_EQ(lines_starting(text_of(kServoMapFile), "axis 0 "), 1) << text_of(kServoMapFile);
}

}  // namespace
}  // namespace armpanel
