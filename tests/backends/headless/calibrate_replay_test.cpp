// Calibrating an emulated arm whose servos are mounted otherwise than its files say, as a user
// does in the arm window, on the virtual clock: afterwards the files, the view and the arm agree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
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

// The figure of "the test move: the PART follows its calibration within N" in what was said, or
// nothing where it was not said.
std::optional<double> test_move_within(const std::string& said, const std::string& part) {
    const std::string follows = "the test move: the " + part + " follows its calibration within ";
    const auto at = said.find(follows);
    if (at == std::string::npos) return std::nullopt;
    return std::stod(said.substr(at + follows.size()));
}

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
    // The wrist's true bend and turn for its two shafts, and the pulses at which the user sees it
    // nearest a bend and turn (of the whole shaft units the card takes).
    WristAngles wrist_at(double shaft_a, double shaft_b) {
        const double a = true_position_at(3, shaft_a), b = true_position_at(4, shaft_b);
        return {truth_.value(Joint::bend, (a + b) / 2), truth_.value(Joint::turn, (a - b) / 2 + kAxisCentre)};
    }
    WristPulses wrist_pulses_at(double bend, double turn) {
        double best = 1e9;
        WristPulses at{};
        for (int a = 0; a <= kAxisMax; ++a)
            for (int b = 0; b <= kAxisMax; ++b) {
                const WristAngles w = wrist_at(a, b);
                const double off = std::fabs(w.bend_deg - bend) + std::fabs(w.turn_deg - turn);
                if (off < best) best = off, at = {pulse(3, a), pulse(4, b)};
            }
        return at;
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
    // The user's calibration of the wrist by eye: straight, a bend of 60 and a turn of -60, then as
    // far as each goes that they mean to use.
    static std::string wrist_lines(TrueArm& arm) {
        std::ostringstream s;
        auto at = [&](double bend, double turn, const char* mark) {
            const WristPulses p = arm.wrist_pulses_at(bend, turn);
            s << "calibrate pulse " << p.a_us << " " << p.b_us << "\ncalibrate mark " << mark << "\n";
        };
        s << "calibrate joint 3\ncalibrate angle 60\ncalibrate turnangle -60\n";
        at(0, 0, "straight");
        at(60, 0, "bend");
        at(0, -60, "turn");
        at(-75, 0, "bend1");
        at(75, 0, "bend2");
        at(0, 70, "turn1");
        at(0, -70, "turn2");
        s << "calibrate accept\n";
        return s.str();
    }
    // And of the gripper: closed where the fingers meet, which is the end its servo closes it to,
    // 30 mm open, and the widest the user means to open it.
    static std::string gripper_lines(TrueArm& arm) {
        std::ostringstream s;
        const double closed = arm.ends(5).first;
        s << "calibrate joint 5\ncalibrate angle 30\ncalibrate pulse " << closed << "\ncalibrate mark closed\n"
          << "calibrate pulse " << arm.pulse_at(5, 30) << "\ncalibrate mark open\n"
          << "calibrate pulse " << closed << "\ncalibrate mark end1\ncalibrate pulse " << arm.pulse_at(5, 55)
          << "\ncalibrate mark end2\ncalibrate accept\n";
        return s.str();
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
    ::testing::internal::CaptureStderr();
    run(text + "calibrate verifyall\ncalibrate save\ncalibrate leave\nwait 0.5\n");
    // every accepted joint's test move, one after another, its feedback within a degree of it
    const std::string said = ::testing::internal::GetCapturedStderr();
    for (const char* joint : {"base", "shoulder", "elbow"}) {
        const std::optional<double> within = test_move_within(said, joint);
        ASSERT_TRUE(within) << said;
        EXPECT_LT(*within, 1.0) << said;
    }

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

// The wrist mounted with an offset and another scale on servo A and servo B turned round, the
// gripper with an offset and another scale: afterwards the view puts them where they truly are.
TEST_F(CalibrateReplay, TheWristAndTheGripperInTheirOwnTermsAgreeWithTheArmAfterwards) {
    TrueArm arm;
    const Mounted mounts[] = {{3, {6, 1.1}, 0}, {4, {-4, -1}, 0}, {5, {-30, 1.2}, 0}};
    std::string text;
    for (const Mounted& m : mounts) {
        arm.remount(m.axis, m.mount);
        text += "mount " + std::to_string(m.axis) + " " + std::to_string(m.mount.offset) + " " +
                std::to_string(m.mount.scale) + "\n";
    }
    ::testing::internal::CaptureStderr();
    run(text + wrist_lines(arm) + "calibrate verify\n" + gripper_lines(arm) + "calibrate verify\ncalibrate save\n" +
        "calibrate leave\n");
    const std::string said = ::testing::internal::GetCapturedStderr();
    // each test move read against the calibration: the wrist's bend and turn, the gripper's opening
    for (const char* part : {"wrist", "gripper"}) {
        const std::optional<double> within = test_move_within(said, part);
        ASSERT_TRUE(within) << said;
        EXPECT_LT(*within, 1.5) << said;
    }

    const JointTable table = load_joint_table(kArmFileName, stderr);
    const ServoMapRead servo = read_servo_map_any(kServoMapFile);
    ASSERT_TRUE(servo.ok());
    const AxisMap& b = servo.map.axes[4];
    EXPECT_LT(b.high_us, b.low_us) << "servo B turned round gets its pulses the other way round";
    for (Joint j : {Joint::bend, Joint::turn, Joint::gripper}) ASSERT_TRUE(table.limits[static_cast<int>(j)]) << joint_name(j);
    auto shaft = [&](int axis, double value) {  // what the card's shaft does for a commanded value
        return (pulse_of(servo.map.axes[axis], value) - kOldPulses[axis][0]) * kAxisMax /
               (kOldPulses[axis][1] - kOldPulses[axis][0]);
    };
    // the wrist over a grid of bends and turns within its limits, as the program would command them
    int poses = 0;
    for (double bend = -70; bend <= 70; bend += 20)
        for (double turn = -65; turn <= 65; turn += 13) {
            const auto mean = table.axis_value(Joint::bend, bend), half = table.axis_value(Joint::turn, turn);
            ASSERT_TRUE(mean && half) << bend << " " << turn;
            double axes[kAxes] = {128, 128, 128, std::round(*mean + *half - kAxisCentre),
                                  std::round(*mean - *half + kAxisCentre), 128};
            if (axes[3] < 0 || axes[3] > kAxisMax || axes[4] < 0 || axes[4] > kAxisMax) continue;  // past a servo's travel
            ++poses;
            const JointAngles seen = joint_angles(axes, table);
            const WristAngles real = arm.wrist_at(shaft(3, axes[3]), shaft(4, axes[4]));
            EXPECT_NEAR(seen[Joint::bend], real.bend_deg, 1.0) << bend << " " << turn;
            EXPECT_NEAR(seen[Joint::turn], real.turn_deg, 1.0) << bend << " " << turn;
            // the tip the view draws against the tip of the wrist as it truly stands
            const auto real_mean = table.axis_value(Joint::bend, real.bend_deg);
            const auto real_half = table.axis_value(Joint::turn, real.turn_deg);
            ASSERT_TRUE(real_mean && real_half);
            double truly[kAxes] = {128, 128, 128, *real_mean + *real_half - kAxisCentre, *real_mean - *real_half + kAxisCentre,
                                   128};
            EXPECT_LT(length(arm_frame(axes, table).tip - arm_frame(truly, table).tip), 5.0) << bend << " " << turn;
        }
    EXPECT_GT(poses, 40) << "the calibrated servos reach most of the wrist's limits";
    // the gripper's opening, closed to its widest
    const JointLimit& grip = *table.limits[static_cast<int>(Joint::gripper)];
    for (double mm = grip.low; mm <= grip.high; mm += 4) {
        const double value = std::round(*table.axis_value(Joint::gripper, mm));
        const double real = arm.angle_at_pulse(5, pulse_of(servo.map.axes[5], value));
        EXPECT_NEAR(table.value(Joint::gripper, value), real, 1.0) << mm << " mm";
    }
    EXPECT_NEAR(grip.low, kGripperMarginMm, 0.5) << "closed at an end, the margin inside it";
    EXPECT_NEAR(grip.high, 55 - kGripperMarginMm, 1) << "the widest marked, the margin inside it";
}

// Where the joint's feedback measures it (the simulated arm's), the mode reads it at each mark and
// at each point of the test move: a joint (the wrist's bend) marked the other way from how it truly
// turns is refused, one that does not turn evenly is said, and after a good calibration the test
// move follows it.
TEST_F(CalibrateReplay, TheFeedbackFindsAJointTurningTheOtherWayOrUnevenly) {
    TrueArm arm;
    // the elbow truly turned round, marked as its files would have it: 90 degrees where the files'
    // 90 is, whatever the arm does there
    const double files_90 = TrueArm::pulse(2, *default_joint_table().axis_value(Joint::elbow, 90));
    const double files_0 = TrueArm::pulse(2, 128);
    std::ostringstream wrong;
    wrong << "calibrate joint 2\ncalibrate pulse " << files_0 << "\ncalibrate mark straight\ncalibrate pulse " << files_90
          << "\ncalibrate mark second\ncalibrate pulse 1000\ncalibrate mark end1\ncalibrate pulse 2000\n"
          << "calibrate mark end2\ncalibrate accept\ncalibrate save\n";
    ::testing::internal::CaptureStderr();
    run(mount_lines() + wrong.str());
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("the elbow turns the other way from its marks"), std::string::npos) << refused;
    EXPECT_NE(refused.find("mark again or swap its direction"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("the elbow turns the other way", refused.find("the elbow turns the other way") + 1),
              std::string::npos)
        << "said once: " << refused;
    EXPECT_NE(refused.find("no joint is calibrated yet"), std::string::npos) << "nothing was accepted: " << refused;
    EXPECT_EQ(text_of(kArmFileName), kArmText);
    EXPECT_EQ(text_of(kServoMapFile), kServoText);

    // the wrist, its known bend marked where it truly bends as far the other way
    std::string wrist = wrist_lines(arm);
    const WristPulses truly_minus = arm.wrist_pulses_at(-60, 0), truly_plus = arm.wrist_pulses_at(60, 0);
    std::ostringstream plus, minus;
    plus << "calibrate pulse " << truly_plus.a_us << " " << truly_plus.b_us << "\ncalibrate mark bend\n";
    minus << "calibrate pulse " << truly_minus.a_us << " " << truly_minus.b_us << "\ncalibrate mark bend\n";
    ASSERT_NE(wrist.find(plus.str()), std::string::npos) << wrist;
    wrist.replace(wrist.find(plus.str()), plus.str().size(), minus.str());
    ::testing::internal::CaptureStderr();
    run(wrist);
    const std::string bent = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(bent.find("the wrist bends the other way from its marks"), std::string::npos) << bent;

    // the shoulder bowed: 12 units further out at the middle of its travel than at its ends
    Mounted bowed = kMounts[1];
    bowed.mount.bow = 12;
    arm.remount(1, bowed.mount);
    ::testing::internal::CaptureStderr();
    run("mount 1 -8 1.1 12\n" + joint_lines(arm, bowed) + "calibrate verify\n");
    const std::string uneven = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(uneven.find("accepted, but the shoulder's feedback lies up to"), std::string::npos) << uneven;
    EXPECT_NE(uneven.find("off the straight line through its marks (more than 3): it does not move evenly"),
              std::string::npos) << uneven;
    EXPECT_NE(uneven.find("the test move: the shoulder's feedback lies up to"), std::string::npos) << uneven;

    // the base as it is mounted, marked by eye: its test move follows the calibration, the ghost
    // over the solid arm
    ::testing::internal::CaptureStderr();
    run(joint_lines(arm, kMounts[0]) + "calibrate verify\n");
    const std::string follows = ::testing::internal::GetCapturedStderr();
    const std::optional<double> within = test_move_within(follows, "base");
    ASSERT_TRUE(within) << follows;
    EXPECT_LT(*within, 1.0) << follows;
    const auto ghost = view_->calibration()->ghost_value(0);
    ASSERT_TRUE(ghost);
    EXPECT_NEAR(*ghost, card().seen_feedback(0), 1.5) << "the ghost where the calibration puts the base, on the solid arm";
    EXPECT_EQ(text_of(kArmFileName), kArmText) << "nothing saved changes until the user saves";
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
