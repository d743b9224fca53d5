/*
 * Checks solve_tip, which turns a wanted tip position, pitch, turn and gripper opening into axis
 * values or a fault, and reach_toward, which moves from one goal toward another and reports how
 * far it got. tip_goal and arm_frame work the other way, from axis values to the arm in space, and
 * are used to check the answers. The drag tests pass each reached goal in as the start of the next
 * step, and bound how far an axis may turn for the distance the tip really moved.
 */
#include "geometry/inverse_kinematics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "arm/pos.h"

namespace armpanel {
namespace {

// Rounds the axes into a pos, as bytes, and asks within_reach about that, so the rule has to hold
// for the rounded values too: 99.5 is judged as 100. The range checks matter for the cast, since a
// value outside 0 to 255 does not fit a byte.
void expect_within_limits(const TipSolution& s, const char* what) {
    pos p{};
    for (int i = 0; i < kAxes; ++i) {
        EXPECT_GE(s.axes[i], 0) << what << " axis " << i;
        EXPECT_LE(s.axes[i], 255) << what << " axis " << i;
        p.a[i] = static_cast<unsigned char>(std::lround(s.axes[i]));
    }
    EXPECT_TRUE(within_reach(p)) << what << ": axes 3 and 4 " << int{p.a[3]} << ", " << int{p.a[4]};
}

TEST(InverseKinematics, RoundTripOverAGridOfPointsAndPitches) {
    const JointTable table = default_joint_table();
    // Points that do not solve are skipped, so the count is what keeps the test from passing on
    // nothing. The grid has 19 x 21 x 15 points at 4 pitches, 23940 goals in all.
    int solved = 0;
    for (double x = -150; x <= 300; x += 25)
        for (double y = -250; y <= 250; y += 25)
            for (double z = 0; z <= 350; z += 25)
                for (double pitch : {-90.0, -45.0, 0.0, 30.0}) {
                    // Turn and gripper differ from each other and from 128, so a swapped or
                    // centred value would show. They must come back to within 1e-9, while the
                    // position is allowed half a millimetre.
                    TipGoal goal{{x, y, z}, pitch, 150, 90};
                    const TipSolution s = solve_tip(goal, table);
                    if (!s.ok()) continue;
                    ++solved;
                    const TipGoal back = tip_goal(s.axes, table);
                    EXPECT_LT(length(back.tip - goal.tip), 0.5) << x << " " << y << " " << z << " pitch " << pitch;
                    EXPECT_NEAR(back.pitch_deg, pitch, 0.5) << x << " " << y << " " << z;
                    EXPECT_NEAR(back.turn, 150, 1e-9);
                    EXPECT_NEAR(back.gripper, 90, 1e-9);
                    expect_within_limits(s, "grid");
                }
    // the grid reaches well into the arm's space: points forward, sideways and behind it solve
    EXPECT_GT(solved, 1000);
    EXPECT_TRUE(solve_tip({{200, 0, 100}, -45}, table).ok());
    EXPECT_TRUE(solve_tip({{0, 220, 150}, 0}, table).ok());
    EXPECT_TRUE(solve_tip({{-100, -180, 150}, 0}, table).ok());
}

TEST(InverseKinematics, LinkLengthsFromTheTableAreUsed) {
    JointTable table = default_joint_table();
    table.links = {150, 200, 180, 60};
    const TipGoal goal{{250, 60, 120}, -30, 128, 128};
    const TipSolution s = solve_tip(goal, table);
    ASSERT_TRUE(s.ok()) << tip_fault_text(s.fault);
    EXPECT_LT(length(tip_goal(s.axes, table).tip - goal.tip), 0.5);
    // The same axes read with the default lengths must miss by over 10 mm; otherwise a solver that
    // ignored the table could pass.
    EXPECT_GT(length(tip_goal(s.axes, default_joint_table()).tip - goal.tip), 10);
}

TEST(InverseKinematics, ElbowStaysUp) {
    const JointTable table = default_joint_table();
    for (double x = 60; x <= 260; x += 20) {
        const TipSolution s = solve_tip({{x, 0, 120}, -30}, table);
        if (!s.ok()) continue;
        const ArmFrame f = arm_frame(s.axes, table);
        // the elbow lies above the line from the shoulder to the wrist
        const Vec3 along = normalized(f.wrist - f.shoulder);
        // What is left of the way from shoulder to elbow once the part along the shoulder-wrist
        // line is taken out: its direction tells on which side of the line the elbow lies.
        const Vec3 off = (f.elbow - f.shoulder) - along * dot(f.elbow - f.shoulder, along);
        // The cross product times -1 is the upward normal: with along (1, 0, 0) and side (0, 1, 0)
        // it is (0, 0, 1).
        EXPECT_GT(dot(off, cross(f.side, along)) * -1, 0) << x;
        EXPECT_GT(s.axes[2], 128) << x;
    }
}

TEST(InverseKinematics, UnreachableAndEdgeCases) {
    const JointTable table = default_joint_table();
    JointTable narrow_shoulder = table;
    narrow_shoulder.rows[static_cast<int>(Joint::shoulder)] = {-20, 20};
    struct Case {
        const char* what;
        TipGoal goal;
        const JointTable& table;
        TipFault fault;
    };
    // Each goal is paired with the one fault it must report. The point (10, 10) is about 14 mm
    // from the base's axis. At pitch 60 the wrist is lower than the tip, so a tip 10 mm up can
    // still put it under the floor.
    const Case cases[] = {
        {"beyond the reach, forward", {{400, 0, 100}, 0}, table, TipFault::too_far},
        {"beyond the reach, straight up", {{30, 0, 420}, 90}, table, TipFault::too_far},
        {"the straight arm itself (elbow bend under the least)", {{310, 0, 100}, 0}, table, TipFault::too_far},
        {"below the floor", {{200, 0, -1}, -90}, table, TipFault::below_floor},
        {"the wrist under the floor", {{200, 0, 10}, 60}, table, TipFault::below_floor},
        {"over the base's axis", {{10, 10, 200}, 0}, table, TipFault::near_axis},
        {"behind the base", {{-200, 10, 150}, 0}, table, TipFault::base_limit},
        {"folded past the elbow's limit", {{100, 0, 60}, -45}, table, TipFault::elbow_limit},
        {"past a narrow shoulder", {{250, 0, 100}, 0}, narrow_shoulder, TipFault::shoulder_limit},
        {"pitch the wrist cannot bend to", {{200, 0, 150}, 80}, table, TipFault::bend_limit},
        {"turned too far for the reach rule", {{200, 0, 150}, 0, 230, 128}, table, TipFault::turn_limit},
    };
    for (const Case& c : cases) {
        const TipSolution s = solve_tip(c.goal, c.table);
        EXPECT_EQ(static_cast<int>(s.fault), static_cast<int>(c.fault))
            << c.what << ": " << tip_fault_text(s.fault) << ", wanted " << tip_fault_text(c.fault);
    }
    // at the joint limits themselves: the base at its end, the wrist bent as far as the rule allows
    const TipSolution end_of_base = solve_tip({{-220 * std::cos(radians(45)), -220 * std::sin(radians(45)), 150}, 0}, table);
    ASSERT_TRUE(end_of_base.ok()) << tip_fault_text(end_of_base.fault);
    EXPECT_NEAR(end_of_base.axes[0], 0, 1e-6);
    expect_within_limits(end_of_base, "base at its end");
}

TEST(InverseKinematics, ADragThroughAndPastTheEdgeNeverJumps) {
    const JointTable table = default_joint_table();
    struct Line {
        const char* what;
        Vec3 from, to;
        double pitch;
    };
    const Line lines[] = {
        {"out forward past the reach", {200, 0, 150}, {420, 0, 150}, 0},
        {"up past the reach", {200, 40, 120}, {200, 40, 500}, -30},
        {"across the front toward the back, over the base", {150, -150, 200}, {-150, 150, 200}, 0},
        {"down through the floor", {220, 50, 100}, {220, 50, -100}, -45},
        {"across the front and out to the side", {180, -150, 240}, {180, 400, 240}, 0},
        {"diagonally out and down", {150, 60, 250}, {330, 300, -50}, 0},
    };
    constexpr double kStepMm = 0.25;
    for (const Pitch pitch : {Pitch::held, Pitch::free})
    for (const Line& line : lines) {
        TipGoal at{line.from, line.pitch, 128, 128};
        TipSolution now = solve_tip(at, table);
        ASSERT_TRUE(now.ok()) << line.what << ": " << tip_fault_text(now.fault);
        const int steps = static_cast<int>(length(line.to - line.from) / kStepMm);
        bool stopped = false;
        for (int k = 1; k <= steps; ++k) {
            // Taken from the line and not from where the tip got to, so that once the reach ends
            // the target runs on ahead, as a pointer does that is dragged off the edge.
            const TipGoal target{line.from + (line.to - line.from) * (static_cast<double>(k) / steps), line.pitch, 128, 128};
            TipGoal reached;
            const TipSolution next = reach_toward(at, target, table, reached, pitch);
            ASSERT_TRUE(next.ok()) << line.what;
            const double travel = length(reached.tip - at.tip);
            // The bound follows the tip's real travel. A step that leaves the tip where it was
            // must leave the axes there too, so a free pitch cannot swing on its own.
            for (int i = 0; i < kAxes; ++i)
                ASSERT_LE(std::fabs(next.axes[i] - now.axes[i]), kMostUnitsPerMm * travel + 1e-9)
                    << line.what << ", step " << k << ", axis " << i << (pitch == Pitch::free ? ", pitch free" : "");
            expect_within_limits(next, line.what);
            stopped |= length(reached.tip - target.tip) > 1e-6;
            at = reached;
            now = next;
        }
        EXPECT_TRUE(stopped) << line.what << ": the line should leave the reach";
    }
}

TEST(InverseKinematics, ReachTowardStopsAtTheFirstEdge) {
    const JointTable table = default_joint_table();
    // across the front, nearer the shoulder than the elbow folds: both ends reachable, the middle not
    const TipGoal from{{150, -150, 180}, 0}, to{{150, 150, 180}, 0};
    ASSERT_TRUE(solve_tip(from, table).ok());
    ASSERT_TRUE(solve_tip(to, table).ok());
    ASSERT_FALSE(solve_tip({{150, 0, 180}, 0}, table).ok());
    TipGoal reached;
    ASSERT_TRUE(reach_toward(from, to, table, reached).ok());
    // Still on the side it started from: getting to the far end would mean jumping over the
    // middle, where the pitch has no solution. Another 0.1 mm fails, so the stop is at the edge
    // itself and not well before it.
    EXPECT_LT(reached.tip.y, 0);
    EXPECT_NEAR(reached.tip.x, 150, 1e-9);
    EXPECT_FALSE(solve_tip({reached.tip + Vec3{0, 0.1, 0}, 0}, table).ok());
    // within reach: straight there
    const TipGoal near{{200, -120, 200}, -10, 140, 60};
    ASSERT_TRUE(reach_toward(from, near, table, reached).ok());
    EXPECT_LT(length(reached.tip - near.tip), 1e-9);
    EXPECT_EQ(reached.turn, 140);
    // from a pose the solver cannot hold (straight up over the base), the goal alone counts
    const double centre[kAxes] = {128, 128, 128, 128, 128, 128};
    const TipGoal up = tip_goal(centre, table);
    // The start has no solution itself, so there is no path to follow, and the goal's pitch of -10
    // is taken at once, not approached from 90.
    EXPECT_FALSE(solve_tip(up, table).ok());
    EXPECT_NEAR(up.pitch_deg, 90, 1e-9);
    EXPECT_TRUE(reach_toward(up, near, table, reached).ok());
    EXPECT_EQ(reached.pitch_deg, -10);
    // ...and where its own pitch does not reach, the nearest pitch that does
    const TipGoal level{{200, 0, 150}, 90};
    ASSERT_FALSE(solve_tip(level, table).ok());
    ASSERT_TRUE(reach_toward(up, level, table, reached).ok());
    EXPECT_LT(reached.pitch_deg, 90);
    EXPECT_TRUE(solve_tip(reached, table).ok());
    // One degree back toward the wanted 90 fails, so the pitch found is not needlessly far from
    // the one asked for.
    TipGoal one_nearer = reached;
    one_nearer.pitch_deg += 1;
    EXPECT_FALSE(solve_tip(one_nearer, table).ok());
}

TEST(InverseKinematics, AFreePitchGoesWhereTheHeldOneCannot) {
    const JointTable table = default_joint_table();
    // a steep pitch, and points well inside the reach that it cannot reach
    struct Case {
        const char* what;
        TipGoal from;
        Vec3 to;
    };
    const Case cases[] = {
        {"steep up near the top, then down and out", {{40, 0, 370}, 88}, {150, 0, 150}},
        {"steep down near the floor, then out", {{120, 0, 30}, -88}, {260, 0, 100}},
        {"tilted down, then up near the top", {{260, 0, 150}, -30}, {150, 0, 290}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(solve_tip(c.from, table).ok()) << c.what;
        TipGoal to = c.from;
        to.tip = c.to;
        ASSERT_FALSE(solve_tip(to, table).ok()) << c.what << ": the pitch held reaches it";
        TipGoal reached;
        // held, the way stops short
        ASSERT_TRUE(reach_toward(c.from, to, table, reached, Pitch::held).ok()) << c.what;
        EXPECT_GT(length(reached.tip - c.to), 1) << c.what;
        EXPECT_EQ(reached.pitch_deg, c.from.pitch_deg) << c.what;
        // free, in one move and in drag-sized steps of 0.5 mm: there, at a pitch that reaches it
        for (double step_mm : {0.0, 0.5}) {
            TipGoal at = c.from;
            TipSolution s = solve_tip(at, table);
            // A step of 0 stands for a single move. The third case is about 178 mm long and makes
            // 356 steps of 0.5 mm.
            const int steps = step_mm > 0 ? static_cast<int>(length(c.to - c.from.tip) / step_mm) : 1;
            for (int k = 1; k <= steps; ++k) {
                // Starts from the last goal reached, so the pitch carries over from step to step;
                // only the tip is set anew.
                TipGoal target = at;
                target.tip = c.from.tip + (c.to - c.from.tip) * (static_cast<double>(k) / steps);
                const TipSolution next = reach_toward(at, target, table, reached, Pitch::free);
                ASSERT_TRUE(next.ok()) << c.what;
                for (int i = 0; i < kAxes; ++i)
                    ASSERT_LE(std::fabs(next.axes[i] - s.axes[i]), kMostUnitsPerMm * length(reached.tip - at.tip) + 1e-9)
                        << c.what << ", axis " << i << ", step " << k;
                at = reached;
                s = next;
            }
            EXPECT_LT(length(at.tip - c.to), 1e-6) << c.what << ", steps of " << step_mm;
            EXPECT_NE(at.pitch_deg, c.from.pitch_deg) << c.what;
            EXPECT_TRUE(solve_tip(at, table).ok()) << c.what;
            // the pitch nearest the one before: a little nearer still does not reach
            TipGoal nearer = at;
            // The sign points back to the starting pitch: had a start at 88 ended at 50, the goal
            // tried would be 50.01. It has to fail, so the pitch gave way no more than needed, in
            // many small steps as in one.
            nearer.pitch_deg += (c.from.pitch_deg > at.pitch_deg ? 1 : -1) * 0.01;
            EXPECT_FALSE(solve_tip(nearer, table).ok()) << c.what;
        }
    }
}

}  // namespace
}  // namespace armpanel
