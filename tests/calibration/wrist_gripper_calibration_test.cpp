// The differential wrist and the gripper calibrated from marks in their own terms: afterwards
// servo.txt's pulses and arm.txt's rows put the wrist and the fingers where they truly are, a
// servo turned round on either side of the differential included, and marks that fit no such
// wrist or gripper say why.
#include "calibration/joint_calibration.h"
#include "calibration/settings_lines.h"
#include "calibration/wrist_calibration.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backends/servocard/servo_map.h"
#include "geometry/kinematics.h"

namespace armpanel {
namespace {

// A differential wrist as it truly is: each servo's own angle is linear in its pulse (zero at
// zero_us, deg_per_us negative for a servo mounted the other way round), the wrist bends by the
// mean of the two angles and turns by half their difference times a gearing.
struct TrueWrist {
    const char* name;
    double a_zero_us, a_deg_per_us;
    double b_zero_us, b_deg_per_us;
    double turn_gearing;
    double bend_share_a = 0.5;  // an even differential: half of each servo's angle in the bend

    WristAngles at(const WristPulses& p) const {
        const double a = (p.a_us - a_zero_us) * a_deg_per_us, b = (p.b_us - b_zero_us) * b_deg_per_us;
        return {bend_share_a * a + (1 - bend_share_a) * b, (a - b) / 2 * turn_gearing};
    }
    // The pulses, to the whole microsecond the user moves in, at which it bends and turns so.
    WristPulses pulses(double bend, double turn) const {
        const double half = turn / turn_gearing;  // (a - b) / 2
        const double b = bend - 2 * bend_share_a * half, a = b + 2 * half;
        return {std::round(a_zero_us + a / a_deg_per_us), std::round(b_zero_us + b / b_deg_per_us)};
    }
    WristMarks marks(double bend_deg, double turn_deg, double bend_end, double turn_end) const {
        return {pulses(0, 0),
                pulses(bend_deg, 0),
                bend_deg,
                pulses(0, turn_deg),
                turn_deg,
                {pulses(-bend_end, 0), pulses(bend_end, 0)},
                {pulses(0, turn_end), pulses(0, -turn_end)}};
    }
};

TEST(WristCalibration, TheFilesPutTheWristWhereItTrulyIsWhicheverWayItsServosAreMounted) {
    const TrueWrist wrists[] = {
        {"as the default files", 1500, 0.18, 1500, 0.18, 1},
        {"offsets and each servo its own scale", 1530, 0.2, 1460, 0.16, 1},
        {"servo B turned round", 1520, 0.18, 1480, -0.18, 1},
        {"servo A turned round, the turn geared down", 1470, -0.2, 1510, 0.18, 0.5},
    };
    for (const TrueWrist& w : wrists) {
        std::string why;
        const auto c = calibrate_wrist(w.marks(45, -30, 70, 60), why);
        ASSERT_TRUE(c) << w.name << ": " << why;
        EXPECT_EQ(c->b.at_255_us < c->b.at_0_us, w.b_deg_per_us < 0) << w.name << ": servo B's direction";
        EXPECT_EQ(c->a.at_255_us < c->a.at_0_us, w.a_deg_per_us < 0) << w.name << ": servo A's direction";
        EXPECT_NEAR(c->bend_limit.low, -65, 0.5) << w.name;
        EXPECT_NEAR(c->bend_limit.high, 65, 0.5) << w.name;
        EXPECT_NEAR(c->turn_limit.low, -55, 0.5) << w.name;
        EXPECT_NEAR(c->turn_limit.high, 55, 0.5) << w.name;

        // through the files as the program reads them: servo.txt's pulses, arm.txt's rows
        std::string servo, arm;
        servo = with_servo_pulse(with_servo_pulse(servo, 3, c->a.at_0_us, c->a.at_255_us), 4, c->b.at_0_us, c->b.at_255_us);
        arm = with_joint_row(with_joint_row(arm, Joint::bend, c->bend), Joint::turn, c->turn);
        const ServoMapRead map = parse_servo_map(servo, ServoProtocol::maestro, "servo.txt");
        ASSERT_TRUE(map.ok()) << w.name << ": " << servo;
        JointTable table = default_joint_table();
        ASSERT_EQ(apply_joint_lines(arm, "arm.txt", table, nullptr), 0) << w.name << ": " << arm;
        auto pulse = [&](int axis, double v) {
            const AxisMap& m = map.map.axes[axis];
            return m.low_us + (m.high_us - m.low_us) * v / 255.0;
        };
        // every pose the two axes can be given within the servos' marked travel
        int poses = 0;
        for (int a = 0; a <= 255; a += 15)
            for (int b = 0; b <= 255; b += 15) {
                const double axes[kAxes] = {128, 128, 128, double(a), double(b), 128};
                const WristAngles truth = w.at({pulse(3, a), pulse(4, b)});
                if (std::fabs(truth.bend_deg) > 70 || std::fabs(truth.turn_deg) > 60) continue;
                const JointAngles seen = joint_angles(axes, table);
                EXPECT_NEAR(seen[Joint::bend], truth.bend_deg, 1.0) << w.name << " at " << a << ", " << b;
                EXPECT_NEAR(seen[Joint::turn], truth.turn_deg, 1.0) << w.name << " at " << a << ", " << b;
                ++poses;
            }
        EXPECT_GT(poses, 20) << w.name << ": the servos' pulses reach the wrist's travel";
    }
}

TEST(WristCalibration, MarksThatFitNoDifferentialWristSayWhy) {
    const TrueWrist even{"even", 1500, 0.18, 1500, 0.18, 1};
    WristMarks zero_bend = even.marks(45, 30, 70, 60);
    zero_bend.bend_deg = 0;
    WristMarks turn_as_bend = even.marks(45, 30, 70, 60);
    turn_as_bend.turn = even.pulses(30, 0);  // the wrist bent where a turn was to be marked
    WristMarks one_servo = even.marks(45, 30, 70, 60);
    one_servo.bend.b_us = one_servo.straight.b_us + 5;  // servo B hardly moved while bending
    const TrueWrist lopsided{"lopsided", 1500, 0.18, 1500, 0.18, 1, 0.8};
    WristMarks ends_one_side = even.marks(45, 30, 70, 60);
    ends_one_side.bend_ends[0] = even.pulses(20, 0);
    WristMarks ends_together = even.marks(45, 30, 70, 60);
    ends_together.turn_ends[0] = even.pulses(0, 1), ends_together.turn_ends[1] = even.pulses(0, -1);
    const struct {
        WristMarks marks;
        const char* why;
    } cases[] = {
        {zero_bend, "must not be 0"},
        {turn_as_bend, "move the two servos alike"},
        {one_servo, "the bend moves servo B too little"},
        {lopsided.marks(45, 30, 70, 60), "fit no differential wrist"},
        {ends_one_side, "straight lies outside the two bend ends"},
        {ends_together, "the two turn ends lie too near together"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(calibrate_wrist(c.marks, why)) << c.why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(GripperCalibration, ClosedAndAKnownOpeningGiveTheRowAndLimitsInMillimetres) {
    const struct {
        const char* name;
        JointMarks marks;  // closed, open, the opening, the two ends
        JointRow row;
        JointLimit limit;
    } cases[] = {
        {"closed at an end", {1200, 1600, 40, 1200, 1900}, {0, 70}, {2, 68}},
        {"mounted the other way round", {1800, 1400, 40, 1800, 1100}, {70, 0}, {2, 68}},
        {"an end a hair past closed", {1205, 1605, 40, 1200, 1905}, {0, 70}, {2, 68}},
        {"a short travel keeps half of itself", {1200, 1600, 40, 1200, 1260}, {0, 6}, {1.5, 4.5}},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto g = calibrate_gripper(c.marks, why);
        ASSERT_TRUE(g) << c.name << ": " << why;
        EXPECT_NEAR(g->row.at_0, c.row.at_0, 0.6) << c.name;
        EXPECT_NEAR(g->row.at_255, c.row.at_255, 0.6) << c.name;
        EXPECT_NEAR(g->limit.low, c.limit.low, 0.6) << c.name;
        EXPECT_NEAR(g->limit.high, c.limit.high, 0.6) << c.name;
        EXPECT_GE(std::min(g->row.at_0, g->row.at_255), 0) << c.name << ": arm.txt takes no opening below 0";
    }
}

TEST(GripperCalibration, MarksThatGiveNoGripperSayWhy) {
    const struct {
        JointMarks marks;
        const char* why;
    } cases[] = {
        {{1200, 1600, 0, 1200, 1900}, "the known opening lies above 0"},
        {{1200, 1210, 40, 1200, 1900}, "closed and open lie too near together"},
        {{1200, 1600, 40, 1100, 1900}, "an end lies past closed"},
        {{1200, 1210, 250, 1200, 1900}, "the known opening lies above 0 and at most 200"},
        {{1200, 1300, 150, 1200, 2000}, "wider than 200 mm"},
        {{1000, 1600, 40, 1200, 1900}, "closed lies outside the two ends"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(calibrate_gripper(c.marks, why)) << c.why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace armpanel
