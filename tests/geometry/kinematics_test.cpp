/*
 * Checks arm_frame, which turns six axis values and a JointTable into the position of the tip, the
 * direction of the fingers and the gripper's opening. The poses are chosen so that the expected
 * coordinates can be added up from the link lengths by hand.
 */
#include "geometry/kinematics.h"

#include <gtest/gtest.h>

namespace armpanel {
namespace {

constexpr double kMm = 1e-9;

void expect_near(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kMm) << what;
    EXPECT_NEAR(actual.y, expected.y, kMm) << what;
    EXPECT_NEAR(actual.z, expected.z, kMm) << what;
}

TEST(Kinematics, TipOfKnownPoses) {
    // shoulder 100 mm up; links of 120 and 110 mm; wrist to tip 80 mm
    JointTable t = default_joint_table();
    // With this row, axis value 255 turns the base exactly 90 degrees, which swings the reach from
    // x to y.
    t.rows[static_cast<int>(Joint::base)] = {-90, 90};
    struct Case {
        const char* what;
        double axes[kAxes];
        Vec3 tip;
    };
    // Straight up stacks 100 + 120 + 110 + 80 = 410. Elbow value 32 gives (32 - 128) / 128 * 120 =
    // -90, so the upper link reaches out 120 and the rest rises to 100 + 110 + 80 = 290. Bend
    // follows the mean of axes 3 and 4: 192 and 64 average 128, leaving the tip where it was.
    const Case cases[] = {
        {"straight up", {128, 128, 128, 128, 128, 128}, {0, 0, 410}},
        {"shoulder at 90", {128, 255, 128, 128, 128, 128}, {310, 0, 100}},
        {"shoulder at -90", {128, 0, 128, 128, 128, 128}, {-310, 0, 100}},
        {"wrist bent 90 (axes 3 and 4 together)", {128, 128, 128, 255, 255, 128}, {80, 0, 330}},
        {"shoulder 90, elbow -90 (value 32 of -120..120)", {128, 255, 32, 128, 128, 128}, {120, 0, 290}},
        {"base turned 90, shoulder at 90", {255, 255, 128, 128, 128, 128}, {0, 310, 100}},
        {"wrist turned only (axes 3 and 4 apart)", {128, 128, 128, 192, 64, 0}, {0, 0, 410}},
    };
    for (const Case& c : cases) expect_near(arm_frame(c.axes, t).tip, c.tip, c.what);
}

TEST(Kinematics, WristTurnTurnsTheFingersAboutTheHand) {
    JointTable t = default_joint_table();
    t.rows[static_cast<int>(Joint::turn)] = {-180, 180};
    const double centre[kAxes] = {128, 128, 128, 128, 128, 128};
    // half the difference of 3 and 4, about 128: 3 = 192, 4 = 64 gives 192, a quarter turn on -180..180
    const double turned[kAxes] = {128, 128, 128, 192, 64, 128};
    expect_near(arm_frame(centre, t).fingers, {0, 1, 0}, "centre: across the arm");
    const ArmFrame f = arm_frame(turned, t);
    EXPECT_NEAR(dot(f.fingers, f.hand), 0, kMm);
    // The upper half has 127 steps, so 192 gives 180 * 64 / 127, about 90.7 degrees; the expected
    // cosine is therefore computed, not taken as 0.
    EXPECT_NEAR(dot(f.fingers, f.side), std::cos(radians(180.0 * 64 / 127)), kMm);
    EXPECT_NEAR(arm_frame(centre, t).opening_mm, 30, kMm);
}

}  // namespace
}  // namespace armpanel
