// The simulated arm under per-axis limits: the axes of one pass paced to arrive together, as the
// servo card paces them, and an output written again each pass leaving its move as it was.
#include "backends/simcard/simulated_card.h"

#include <cmath>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

// The axes of one pass arrive together, as the servo card paces them; an axis alone keeps its
// own limit.
TEST(SimulatedCardPacing, TheAxesOfOnePassArriveTogether) {
    SimulatedCard card;
    card.set_speed(10000);
    const MotionLimits limits[kCardAxes] = {{255, 0}, {100, 0}, {50, 400}, {0, 0}, {255, 0}, {255, 0}};
    for (int a = 0; a < kCardAxes; ++a) card.set_axis_limit(a, limits[a]);
    const std::uint8_t pose[kCardAxes] = {250, 20, 200, 128, 128, 128};
    std::int64_t t = 0;
    auto pass = [&](const std::uint8_t (&p)[kCardAxes]) {
        for (int a = 0; a < kCardAxes; ++a) card.write(kCardSegment, kCardOutputs + static_cast<unsigned>(a), p[a], t += 1000);
    };
    pass(pose);
    const std::int64_t start = t;
    std::int64_t arrived[kCardAxes] = {-1, -1, -1, -1, -1, -1};
    for (; t < 10'000'000; t += 1000) {
        if (t % 50'000 == 0) pass(pose);
        card.advance(t);
        for (int a : {0, 1, 2})
            if (arrived[a] < 0 && std::fabs(card.position(a) - pose[a]) < 1e-9) arrived[a] = t;
    }
    // axis 2 sets the pace: 72 units at 50 a second, an eighth of a second more to speed up and slow down
    for (int a : {0, 1, 2}) EXPECT_NEAR(static_cast<double>(arrived[a] - start) / 1e6, 1.565, 0.01) << a;

    const std::uint8_t jog[kCardAxes] = {200, 20, 200, 128, 128, 128};
    pass(jog);
    const std::int64_t jogged = t;
    while (std::fabs(card.position(0) - 200) > 1e-9) card.advance(t += 1000);
    EXPECT_NEAR(static_cast<double>(t - jogged) / 1e6, 50 / 255.0, 0.01);  // at its own 255 units a second
}

// The program writes every output each pass: the same value again neither starts the move's ramp
// again nor slows it. Under an acceleration limit alone the move is a ramp up and a ramp down.
TEST(SimulatedCardPacing, TheSameOutputEachPassLeavesTheMoveAsItWas) {
    const double accel = 1000;                                            // units/s2
    const double expected_s = 2 * std::sqrt((kAxisMax - kAxisCentre) / accel);  // half the way up, half down
    for (const std::int64_t pass_us : {std::int64_t{0}, std::int64_t{50'000}, std::int64_t{1000}}) {
        SimulatedCard card;
        card.set_speed(10000);  // the card's own speed out of the way
        card.set_axis_limit(0, {0, accel});
        card.write(kCardSegment, kCardOutputs, kAxisMax, 0);
        std::int64_t arrived = -1;
        for (std::int64_t t = 1000; t <= 4'000'000 && arrived < 0; t += 1000) {
            if (pass_us && t % pass_us == 0) card.write(kCardSegment, kCardOutputs, kAxisMax, t);
            card.advance(t);
            if (card.position(0) >= kAxisMax) arrived = t;
        }
        EXPECT_NEAR(static_cast<double>(arrived) / 1e6, expected_s, 0.005) << "written every " << pass_us << " us";
    }
}

}  // namespace
}  // namespace armpanel
