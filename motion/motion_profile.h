// How long a move from rest to rest takes under a speed and an acceleration limit, and how far
// along it is: what the move planner builds on, and the simulated arm's account of a move it does
// not pace. Any unit of distance (microseconds of pulse, axis units), per second and per second
// squared; a limit of 0 is no limit.
#pragma once

namespace armpanel {

struct MotionLimits {
    double speed = 0;
    double accel = 0;
};

// Seconds a move of `distance` takes (0 with no limit at all).
double move_time_s(double distance, const MotionLimits& limits);
// The speed limit under which the move takes time_s at the given acceleration (0: no limit, for a
// move that takes no time).
double speed_for_time(double distance, double time_s, double accel);
// How far along a move of `distance` the servo is after t_s seconds.
double travelled(double distance, const MotionLimits& limits, double t_s);

}  // namespace armpanel
