/*
 * Checks guard_pose, which takes the last pose, a wanted pose and a table of joint limits and
 * walls, and for each axis either lets the wanted value through or keeps the last one.
 * first_crossing serves as the judge of whether a pose is inside. Fixed cases pin down which axes
 * are held and with what words, and two more tests cover a start already outside and a table
 * without limits. The random test feeds each guarded pose back as the next start, so it covers
 * long runs of input.
 */
#include "geometry/arm_guard.h"

#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

using Pose = double[kAxes];
constexpr Pose kCentre = {128, 128, 128, 128, 128, 128};
// Default rows: shoulder 45 degrees forward at 191.5, the elbow 90 degrees at 223.25.
constexpr double kShoulder45 = 191.5;
// Counted from 128, the shoulder takes 63.5 units for 45 degrees and the elbow 95.25 units for 90,
// so a unit is not the same angle on the two axes.
constexpr double kElbow90 = 223.25;

// The default table with the given lines applied on top. The check is an EXPECT because gtest's
// ASSERT macros need a function that returns void.
JointTable arm(const std::string& lines) {
    JointTable t = default_joint_table();
    EXPECT_EQ(apply_joint_lines(lines, "arm.txt", t, nullptr), 0) << lines;
    return t;
}

TEST(ArmGuard, HoldsOnlyTheAxesThatWouldCrossAndSaysWhy) {
    struct Case {
        const char* what;
        const char* lines;
        Pose from, to;
        // Axes left out of a row's braces are false: {false, true} means that axis 1 alone is
        // held.
        bool held[kAxes];
        const char* why;  // of the one held axis named first
    };
    // Where two axes cross only together, the lower-numbered one goes on and the other is held:
    // shoulder (1) before elbow (2), wrist axis 3 before 4. Where each crosses by itself, as with
    // the bend at 200 and 200, both are held.
    const Case cases[] = {
        {"shoulder back puts the elbow under the floor", "floor 150\n", {128, 128, 128, 128, 128, 128},
         {128, 0, 128, 128, 128, 128}, {false, true}, "the elbow would go below the floor at 150 mm"},
        {"elbow past its soft limit, the base turns on", "limit elbow -30 30\n", {128, 128, 128, 128, 128, 128},
         {200, 128, 255, 128, 128, 128}, {false, false, true}, "the elbow would pass its upper limit of 30 degrees"},
        {"shoulder forward takes the elbow out of the box", "box -50 50 -400 400 0 500\n",
         {128, 128, 128, 128, 128, 128}, {128, 200, 128, 128, 128, 128}, {false, true},
         "the elbow would leave the box at x 50 mm"},
        {"shoulder and elbow each fine alone, together the wrist dips: the later axis is held", "floor 150\n",
         {128, 128, 128, 128, 128, 128}, {128, kShoulder45, kElbow90, 128, 128, 128}, {false, false, true},
         "the wrist would go below the floor at 150 mm"},
        {"the wrist bends past its limit on either of its pair", "limit bend -20 20\n", {128, 128, 128, 128, 128, 128},
         {128, 128, 128, 200, 200, 128}, {false, false, false, true, true}, "the bend would pass its upper limit of 20 degrees"},
        {"the wrist turns past its limit only as a pair: wrist B is held", "limit turn -20 20\n",
         {128, 128, 128, 128, 128, 128}, {128, 128, 128, 160, 96, 128}, {false, false, false, false, true},
         "the turn would pass its upper limit of 20 degrees"},
        {"the gripper opens no wider than its limit", "limit gripper 0 40\n", {128, 128, 128, 128, 128, 128},
         {128, 128, 128, 128, 128, 255}, {false, false, false, false, false, true},
         "the gripper would pass its upper limit of 40 mm"},
        {"the tip stays under the box's top", "box -500 500 -500 500 -10 400\n", {128, kShoulder45, 128, 128, 128, 128},
         {128, 128, 128, 128, 128, 128}, {false, true}, "the tip would leave the box at z 400 mm"},
        {"within every wall the whole pose goes on", "floor 0\nbox -500 500 -500 500 -10 500\nlimit base -10 10\n",
         {128, 128, 128, 128, 128, 128}, {130, kShoulder45, 100, 150, 140, 0}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JointTable t = arm(c.lines);
        ArmLimit crossed;
        ASSERT_FALSE(first_crossing(c.from, t, crossed)) << crossing_text(crossed);
        const GuardedPose g = guard_pose(c.from, c.to, t);
        const char* why = nullptr;
        for (int k = 0; k < kAxes; ++k) {
            EXPECT_EQ(g.held[k], c.held[k]) << "axis " << k;
            // An axis gets one value or the other, never something in between: a shoulder asked to
            // go from 128 to 0 stays at 128 and does not stop at the floor.
            EXPECT_EQ(g.axes[k], c.held[k] ? c.from[k] : c.to[k]) << "axis " << k;
            if (g.held[k] && !why) {
                EXPECT_EQ(crossing_text(g.why[k]), c.why);
                why = c.why;
            }
        }
        EXPECT_EQ(g.any_held(), why != nullptr);
        EXPECT_FALSE(first_crossing(g.axes, t, crossed)) << crossing_text(crossed);
    }
}

TEST(ArmGuard, AnArmAlreadyOutsideMayComeBackButGoesNoFurther) {
    const JointTable t = arm("floor 150\n");
    const Pose below = {128, 20, 128, 128, 128, 128};  // the elbow under the floor
    ArmLimit crossed;
    ASSERT_TRUE(first_crossing(below, t, crossed));
    EXPECT_EQ(crossing_text(crossed), "the elbow would go below the floor at 150 mm");

    // Lower shoulder values lean further back, so 10 takes the elbow deeper than 20, and 40 brings
    // it up again.
    const Pose further = {128, 10, 128, 128, 128, 128};
    EXPECT_TRUE(guard_pose(below, further, t).held[1]);
    const Pose back = {128, 40, 128, 128, 128, 128};
    EXPECT_FALSE(guard_pose(below, back, t).any_held());
    // The elbow is as far under the floor as before, yet nothing is held: what counts from outside
    // is whether a crossing gets worse, not whether there is one.
    const Pose aside = {60, 20, 128, 128, 128, 128};  // the base turns: nothing goes lower
    EXPECT_FALSE(guard_pose(below, aside, t).any_held());
}

TEST(ArmGuard, WithoutLimitsOrWallsEveryPoseGoesOn) {
    const JointTable t = default_joint_table();
    const Pose far = {0, 0, 255, 0, 255, 255};  // the tip under the floor: no floor is set
    EXPECT_EQ(limit_excess(far, t).count, 0);
    EXPECT_FALSE(guard_pose(kCentre, far, t).any_held());
}

// Random walls and limits round a random start, then random input of every kind the program's
// drivers give: whole poses (playback, Reset), one axis jogged, the wrist pair moved together or
// apart, every axis drifting (gamepad, tip drag). No pose let through crosses anything, each held
// axis keeps its last value, and each held axis would cross if it were let go.
TEST(ArmGuard, RandomInputAgainstRandomWallsNeverCrosses) {
    int holds = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        auto chance = [&](double p) { return uniform(0, 1) < p; };
        auto axis_value = [&] { return std::round(uniform(0, 255)); };

        JointTable t = default_joint_table();
        t.links = {uniform(60, 160), uniform(60, 200), uniform(60, 200), uniform(40, 120)};
        Pose safe;
        for (double& a : safe) a = axis_value();
        const ArmFrame f = arm_frame(safe, t);
        const Vec3 points[] = {f.elbow, f.wrist, f.tip};
        const JointAngles angles = joint_angles(safe, t);
        // Limits and walls are drawn outward from where the start pose already is, which is what
        // makes it a valid start. With the lowest point at 130 and a draw of 30, the floor lies at
        // 100.
        for (int j = 0; j < kJointRows; ++j)
            if (chance(0.5)) t.limits[j] = JointLimit{angles.of[j] - uniform(0, 60), angles.of[j] + uniform(0, 60)};
        double lowest = points[0].z;
        for (const Vec3& p : points) lowest = std::min(lowest, p.z);
        if (chance(0.7)) t.walls.floor_z = lowest - uniform(0, 80);
        if (chance(0.7)) {
            // Inside out to begin with, so that the first point sets all six sides: a point at x
            // 50 gives min(1e9, 50) and max(-1e9, 50), both 50.
            ArmBox b{1e9, -1e9, 1e9, -1e9, 1e9, -1e9};
            for (const Vec3& p : points) {
                b = {std::min(b.x0, p.x), std::max(b.x1, p.x), std::min(b.y0, p.y), std::max(b.y1, p.y),
                     std::min(b.z0, p.z), std::max(b.z1, p.z)};
            }
            t.walls.box = ArmBox{b.x0 - uniform(0, 150), b.x1 + uniform(0, 150), b.y0 - uniform(0, 150),
                                 b.y1 + uniform(0, 150), b.z0 - uniform(0, 150), b.z1 + uniform(0, 150)};
        }
        ArmLimit crossed;
        ASSERT_FALSE(first_crossing(safe, t, crossed));

        for (int step = 0; step < 400; ++step) {
            Pose wanted;
            std::copy(std::begin(safe), std::end(safe), wanted);
            const int kind = static_cast<int>(uniform(0, 4));
            const int k = static_cast<int>(uniform(0, kAxes));
            const double by = std::round(uniform(-40, 40));
            if (kind == 0) {
                for (double& a : wanted) a = axis_value();
            } else if (kind == 1) {
                wanted[k] += by;
            } else if (kind == 2) {
                wanted[3] += by;
                // Moving both by the same amount changes the bend, by opposite amounts the turn,
                // so both limits get tried.
                wanted[4] += chance(0.5) ? by : -by;
            } else {
                for (double& a : wanted) a += uniform(-6, 6);
            }
            for (double& a : wanted) a = std::clamp(a, 0.0, 255.0);

            const GuardedPose g = guard_pose(safe, wanted, t);
            ASSERT_FALSE(first_crossing(g.axes, t, crossed)) << "step " << step << ": " << crossing_text(crossed);
            for (int a = 0; a < kAxes; ++a) {
                ASSERT_EQ(g.axes[a], g.held[a] ? safe[a] : wanted[a]) << "step " << step << " axis " << a;
                if (!g.held[a]) continue;
                ++holds;
                Pose released;
                std::copy(std::begin(g.axes), std::end(g.axes), released);
                // Lets go of this one axis with the others as the guard left them. It has to
                // cross, so an axis may not stay held on account of where another stood before it
                // moved.
                released[a] = wanted[a];
                ASSERT_TRUE(first_crossing(released, t, crossed)) << "step " << step << ": axis " << a << " held for nothing";
            }
            // The guarded pose has just been found inside, so it meets the same condition as the
            // first start did.
            std::copy(std::begin(g.axes), std::end(g.axes), safe);
        }
    }
    EXPECT_GT(holds, 1000);  // the walls were met, not missed
}

}  // namespace
}  // namespace armpanel
