#include "motion/motion_profile.h"

#include <algorithm>
#include <cmath>

namespace armpanel {

double move_time_s(double distance, const MotionLimits& limits) {
    const double d = std::fabs(distance);
    const double v = limits.speed, a = limits.accel;
    if (d <= 0 || (v <= 0 && a <= 0)) return 0;
    if (a <= 0) return d / v;
    // speeding up and slowing down take v/a each, over v^2/a of the way
    if (v <= 0 || d < v * v / a) return 2 * std::sqrt(d / a);
    return d / v + v / a;
}

double speed_for_time(double distance, double time_s, double accel) {
    const double d = std::fabs(distance);
    if (time_s <= 0 || d <= 0) return 0;
    if (accel <= 0) return d / time_s;
    // d = v (T - v/a): the smaller root; a time too short for the acceleration peaks half way
    const double disc = accel * accel * time_s * time_s - 4 * accel * d;
    if (disc <= 0) return accel * time_s / 2;
    return (accel * time_s - std::sqrt(disc)) / 2;
}

double travelled(double distance, const MotionLimits& limits, double t_s) {
    const double d = std::fabs(distance);
    const double total = move_time_s(d, limits);
    if (t_s <= 0) return 0;
    if (t_s >= total) return d;
    const double a = limits.accel;
    if (a <= 0) return limits.speed * t_s;
    const double ramp = (limits.speed <= 0 || d < limits.speed * limits.speed / a) ? total / 2 : limits.speed / a;
    const double top = a * ramp;
    if (t_s < ramp) return a * t_s * t_s / 2;
    if (t_s < total - ramp) return top * ramp / 2 + top * (t_s - ramp);
    const double left = total - t_s;
    return d - a * left * left / 2;
}

}  // namespace armpanel
