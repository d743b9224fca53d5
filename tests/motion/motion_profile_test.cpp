// Moves from rest to rest under a speed and an acceleration limit.
#include "motion/motion_profile.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

TEST(MotionProfile, MoveTimesUnderSpeedAndAcceleration) {
    struct Case {
        double distance;
        MotionLimits limits;
        double time_s;
    };
    const Case cases[] = {
        {500, {1000, 0}, 0.5},
        {500, {0, 0}, 0},
        {0, {1000, 1000}, 0},
        {-500, {1000, 0}, 0.5},
        {2000, {1000, 1000}, 3.0},   // a second up to speed, a second down, a second at it
        {500, {1000, 2000}, 1.0},    // never reaches the top: up half way, down the other half
        {500, {0, 2000}, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(move_time_s(c.distance, c.limits), c.time_s, 1e-9) << c.distance;
        // along the way: nothing at the start, all at the end, half at the middle
        EXPECT_NEAR(travelled(c.distance, c.limits, 0), 0, 1e-9);
        EXPECT_NEAR(travelled(c.distance, c.limits, c.time_s + 1), std::fabs(c.distance), 1e-9);
        if (c.time_s > 0) {
            EXPECT_NEAR(travelled(c.distance, c.limits, c.time_s / 2), std::fabs(c.distance) / 2, 1e-6);
        }
        // the speed that takes exactly this time comes back as the limit
        if (c.time_s > 0 && c.limits.speed > 0 && c.distance >= c.limits.speed * c.limits.speed / std::max(c.limits.accel, 1e-9)) {
            EXPECT_NEAR(speed_for_time(c.distance, c.time_s, c.limits.accel), c.limits.speed, 1e-6) << c.distance;
        }
    }
    // a slower servo paced to a longer time arrives then
    const double v = speed_for_time(300, 1.5, 1000);
    EXPECT_NEAR(move_time_s(300, {v, 1000}), 1.5, 1e-9);
}

}  // namespace
}  // namespace armpanel
