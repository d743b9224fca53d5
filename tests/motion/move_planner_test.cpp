// The one plan of a group's move: limits rounded down to the controller's units, every servo at
// the group's time, and the plan's own account of the motion as the emulated controller makes it.
#include "motion/move_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

// The compact controller's units and the ASCII controller's group time.
const ControllerUnits kWhole{25.0, 312.5, 0x3FFF, 255, false};
const ControllerUnits kTimed{1.0, 0, 65535, 0, true};

TEST(MovePlanner, LimitsRoundDownToTheControllersUnits) {
    struct Case {
        ControllerUnits units;
        MotionLimits set, held;
    };
    const Case cases[] = {
        {kWhole, {38, 0}, {25, 0}},           // never the 50 above it
        {kWhole, {1000, 2000}, {1000, 1875}},
        {kWhole, {49, 624}, {25, 312.5}},
        {kWhole, {0, 0}, {0, 0}},             // no limit stays none
        {kWhole, {10, 100}, {25, 312.5}},     // refused when read; held at one unit, never "none"
        {kTimed, {38, 0}, {38, 0}},
        {kAnyUnits, {38, 100}, {38, 100}},
    };
    for (const Case& c : cases) {
        const MotionLimits h = held_limits(c.set, c.units);
        EXPECT_DOUBLE_EQ(h.speed, c.held.speed) << c.set.speed;
        EXPECT_DOUBLE_EQ(h.accel, c.held.accel) << c.set.accel;
    }
}

// The plan of each case: the group's time, every servo there at it, none above its held limit.
TEST(MovePlanner, EveryServoArrivesAtTheGroupsTime) {
    struct Case {
        const char* what;
        std::vector<ServoMove> moves;
        int least_ms;
        ControllerUnits units;
        OnTheWay on_the_way;
        double time_s;
        double within_s;  // of the group's time, every servo
    };
    const MotionLimits slow{200, 0}, usual{1000, 0}, ramped{1000, 2000};
    const Case cases[] = {
        {"zero move", {{0, usual}, {0, usual}}, 0, kWhole, OnTheWay::speeds, 0, 0},
        {"zero move, a least time", {{0, usual}}, 500, kWhole, OnTheWay::speeds, 0.5, 0.5},
        {"one axis", {{500, usual}}, 0, kWhole, OnTheWay::nothing, 0.5, 1e-9},
        {"three axes, whole units", {{282, slow}, {125, slow}, {71, slow}}, 0, kWhole, OnTheWay::speeds, 1.41, 0.001},
        {"six axes, ramped", {{500, ramped}, {-400, ramped}, {300, ramped}, {90, ramped}, {33, ramped}, {60, usual}}, 0,
         kWhole, OnTheWay::speeds, move_time_s(500, {1000, 1875}), 0.001},
        {"move_ms longer than the limits", {{100, usual}, {60, usual}}, 2000, kWhole, OnTheWay::speeds, 2.0, 0.001},
        {"move_ms shorter than the limits", {{500, usual}, {40, usual}}, 100, kWhole, OnTheWay::speeds, 0.5, 0.001},
        {"group time in whole ms", {{282, slow}, {125, slow}}, 0, kTimed, OnTheWay::nothing, 1.41, 1e-9},
        {"group time, move_ms", {{282, slow}, {125, slow}}, 3000, kTimed, OnTheWay::nothing, 3.0, 1e-9},
        {"any speed", {{282, slow}, {125, slow}, {71, {0, 0}}}, 0, kAnyUnits, OnTheWay::nothing, 1.41, 1e-9},
        {"slower than one unit, sent late", {{282, slow}, {20, slow}}, 0, kWhole, OnTheWay::starts, 1.41, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GroupPlan plan = plan_group(c.moves, c.least_ms, c.units, c.on_the_way);
        EXPECT_NEAR(plan.time_s, c.time_s, 1e-6);
        ASSERT_EQ(plan.servos.size(), c.moves.size());
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const ServoPlan& s = plan.servos[i];
            if (s.distance == 0) continue;
            EXPECT_NEAR(s.arrive_s, plan.time_s, c.within_s) << i;
            EXPECT_DOUBLE_EQ(planned_travel(s, plan.time_s + 1), s.distance);
            EXPECT_DOUBLE_EQ(planned_travel(s, 0), 0);
            // never faster than its limit, never backwards: the motion sampled every ms
            const MotionLimits held = held_limits(c.moves[i].limits, c.units);
            double last = 0;
            for (double t = 0.001; t < s.arrive_s + 0.01; t += 0.001) {
                const double x = planned_travel(s, t);
                EXPECT_GE(x, last - 1e-9);
                EXPECT_LE(x - last, (held.speed > 0 ? held.speed : 1e9) * 0.001 + 1e-6) << t;
                last = x;
            }
            for (const SpeedStep& step : s.speeds) EXPECT_LE(step.speed, held.speed > 0 ? held.speed + 1e-9 : 1e9);
        }
    }
}

// Whole units without a chance to correct on the way: the nearer whole speed; with one, two.
TEST(MovePlanner, CorrectionsOnTheWayOnlyWhereTheCardCanMakeThem) {
    const MotionLimits slow{200, 0};
    const std::vector<ServoMove> line{{282, slow}, {125, slow}, {71, slow}};
    const GroupPlan once = plan_group(line, 0, kWhole, OnTheWay::nothing);
    for (const ServoPlan& s : once.servos) EXPECT_EQ(s.speeds.size(), 1u);
    // 125 us in 1.41 s is 3.55 units: 4 (1.25 s) is nearer than 3 (1.67 s)
    EXPECT_EQ(once.servos[1].speeds[0].told, 4);
    const GroupPlan corrected = plan_group(line, 0, kWhole, OnTheWay::speeds);
    EXPECT_EQ(corrected.servos[0].speeds.size(), 1u);  // the slowest sets the time at its own limit
    ASSERT_EQ(corrected.servos[1].speeds.size(), 2u);
    // the nearer first: a change that never comes leaves it as near as one speed gets
    EXPECT_EQ(corrected.servos[1].speeds[0].told, 4);
    EXPECT_EQ(corrected.servos[1].speeds[1].told, 3);
    ASSERT_EQ(corrected.servos[2].speeds.size(), 2u);  // 71 us: 2.01 units, 2 is the nearer
    EXPECT_EQ(corrected.servos[2].speeds[0].told, 2);
    EXPECT_EQ(corrected.servos[2].speeds[1].told, 3);
    // slower than one unit: with no late start it goes at one unit, the least there is
    const GroupPlan tiny = plan_group({{282, slow}, {20, slow}}, 0, kWhole, OnTheWay::speeds);
    EXPECT_EQ(tiny.servos[1].speeds[0].told, 1);
    EXPECT_EQ(tiny.servos[1].start_s, 0);
    const GroupPlan late = plan_group({{282, slow}, {20, slow}}, 0, kWhole, OnTheWay::starts);
    EXPECT_NEAR(late.servos[1].start_s, 1.41 - 0.8, 1e-9);
}

// The paced path: every servo from its start to its end, all under way together.
TEST(MovePlanner, ThePathRunsFromStartToEnd) {
    const MotionLimits usual{1000, 2000};
    const GroupPlan plan = plan_group({{500, usual}, {-250, usual}, {0, usual}}, 0, kAnyUnits);
    const std::vector<double> from{1000, 2000, 1500}, to{1500, 1750, 1500};
    EXPECT_EQ(planned_positions(plan, from, to, 0), from);
    EXPECT_EQ(planned_positions(plan, from, to, plan.time_s), to);
    const std::vector<double> half = planned_positions(plan, from, to, plan.time_s / 2);
    EXPECT_NEAR(half[0], 1250, 1e-6);  // the same shape for each, scaled: half way at half time
    EXPECT_NEAR(half[1], 1875, 1e-6);
    EXPECT_EQ(half[2], 1500);
}

// The plan told to the emulated compact controller as the card tells it (the speed, the target,
// the corrections at their times): each servo is where the plan says, every millisecond.
TEST(MovePlanner, TheEmulatedControllerMovesAsPlanned) {
    struct Case {
        std::vector<ServoMove> moves;
        int accel_units;
    };
    const MotionLimits slow{200, 0}, ramped{1000, 2000};
    const Case cases[] = {
        {{{282, slow}, {125, slow}, {71, slow}}, 0},
        {{{480, ramped}, {-310, ramped}, {45, ramped}, {222, ramped}}, 6},
        {{{196, slow}, {-78, slow}, {39, slow}}, 0},
    };
    for (const Case& c : cases) {
        MaestroEmulator m;
        const GroupPlan plan = plan_group(c.moves, 0, kWhole, OnTheWay::speeds);
        struct Command {
            std::int64_t at_us;
            std::uint8_t code;
            int ch, value;
        };
        const std::int64_t start = 1'000'000;
        std::vector<Command> commands;
        std::vector<double> from, to;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const int ch = static_cast<int>(i);
            m.power_on(ch, 1500);
            from.push_back(1500);
            to.push_back(1500 + c.moves[i].distance);
            commands.push_back({0, 0x89, ch, c.accel_units});
            for (const SpeedStep& step : plan.servos[i].speeds)
                commands.push_back({start + std::llround(step.at_s * 1e6), 0x87, ch, step.told});
            commands.push_back({start, 0x84, ch, static_cast<int>(to.back() * 4)});
        }
        std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.at_us < b.at_us; });
        std::size_t next = 0;
        for (std::int64_t t = start; t < start + 3'000'000; t += 1000) {
            for (; next < commands.size() && commands[next].at_us <= t; ++next) {
                const Command& k = commands[next];
                const std::uint8_t b[] = {k.code, static_cast<std::uint8_t>(k.ch), static_cast<std::uint8_t>(k.value & 0x7F),
                                          static_cast<std::uint8_t>(k.value >> 7)};
                m.take(b, sizeof b, k.at_us);
            }
            const std::vector<double> planned = planned_positions(plan, from, to, static_cast<double>(t - start) / 1e6);
            for (std::size_t i = 0; i < c.moves.size(); ++i)
                ASSERT_NEAR(m.position_qus(static_cast<int>(i), t) / 4.0, planned[i], 0.75) << i << " at " << (t - start) << " us";
        }
        // without a ramp's slow end, the arrivals too
        if (c.accel_units > 0) continue;
        for (std::size_t i = 0; i < c.moves.size(); ++i)
            EXPECT_NEAR(static_cast<double>(m.reached_us(static_cast<int>(i)) - start) / 1e6, plan.time_s, 0.002) << i;
    }
}

// A move begun while the servo is on its way goes on from its speed: the controller ramps on from
// there, not from rest, and the plan knows it.
TEST(MovePlanner, AMoveBegunOnTheWayGoesOnFromItsSpeed) {
    const MotionLimits ramped{600, 1000};
    MaestroEmulator m;
    auto command = [&](std::uint8_t code, int value, std::int64_t at_us) {
        const std::uint8_t b[] = {code, 0, static_cast<std::uint8_t>(value & 0x7F), static_cast<std::uint8_t>(value >> 7)};
        m.take(b, sizeof b, at_us);
    };
    m.power_on(0, 1200);
    command(0x89, accel_units_of(ramped.accel, kWhole), 0);
    const GroupPlan first = plan_group({{300, ramped}}, 0, kWhole);
    command(0x87, first.servos[0].speeds[0].told, 0);
    command(0x84, 1500 * 4, 0);
    // 0.4 s in, on its way up, a target further on, beside a servo that starts from rest
    const double cut_s = 0.4;
    const double at_us = 1200 + planned_travel(first.servos[0], cut_s), speed = planned_speed(first.servos[0], cut_s);
    ASSERT_GT(speed, 100);
    const GroupPlan next = plan_group({{1900 - at_us, ramped, speed}, {150, ramped}}, 0, kWhole, OnTheWay::speeds);
    EXPECT_LT(next.time_s, plan_group({{1900 - at_us, ramped}}, 0, kWhole).time_s);  // sooner than from rest
    const std::int64_t cut = static_cast<std::int64_t>(cut_s * 1e6);
    std::vector<std::pair<std::int64_t, int>> steps;
    for (std::size_t k = 0; k < next.servos[0].speeds.size(); ++k)
        steps.push_back({cut + std::llround(next.servos[0].speeds[k].at_s * 1e6), next.servos[0].speeds[k].told});
    command(0x87, steps[0].second, cut);
    command(0x84, 1900 * 4, cut);
    std::size_t due = 1;
    for (std::int64_t t = cut; t < cut + 3'000'000; t += 1000) {
        for (; due < steps.size() && steps[due].first <= t; ++due) command(0x87, steps[due].second, steps[due].first);
        const double planned = at_us + planned_travel(next.servos[0], static_cast<double>(t - cut) / 1e6);
        ASSERT_NEAR(m.position_qus(0, t) / 4.0, planned, 0.75) << "at " << (t - cut) << " us";
    }
}

}  // namespace
}  // namespace armpanel
