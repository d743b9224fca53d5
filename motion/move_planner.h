// The one plan of a group's move, for every card and the sequence tool: what each servo is told
// so that all arrive together at the time of the slowest under its limits (and at least the least
// time), with no limit ever exceeded, in what the controller can be told: whole units of speed
// and acceleration, or one time for the whole group. Where whole units cannot say the plan, it
// also gives the speed changes that correct it on the way. Distances and speeds in any one unit
// (microseconds of pulse for a controller, axis units for the simulated arm).
#pragma once
#include <vector>

#include "motion/controller_units.h"
#include "motion/motion_profile.h"

namespace armpanel {

// What the controller can do on the way of a move: the card acts between the program's calls.
enum class OnTheWay {
    nothing,  // no call is sure to come before the move ends: one speed each
    speeds,   // speeds may change at their times
    starts,   // and a target may go out later than the group's, for a move slower than one unit
};

// A limit rounded down to the units: never above the setting (0 stays no limit; a setting below
// one unit, which servo.txt refuses, is held at one).
MotionLimits held_limits(const MotionLimits& set, const ControllerUnits& units);
// A limit in the controller's units (0: none).
int speed_units_of(double speed, const ControllerUnits& units);
int accel_units_of(double accel, const ControllerUnits& units);

struct ServoMove {
    double distance;      // its size counts; the sign is the caller's
    MotionLimits limits;  // as set
    double speed_now = 0; // toward its target, where a move under way goes on (0: at rest)
};

// A speed a servo is told, from a time of the move on.
struct SpeedStep {
    double at_s;
    double speed;  // the servo's top speed from then (0: none)
    int told;      // what the controller is told: whole units, or the ASCII controller's S
};

// A stretch of a move at one acceleration: from t0, x = x0 + v0 (t - t0) + acc (t - t0)^2 / 2.
struct MotionPiece {
    double t0, x0, v0, acc;
};

struct ServoPlan {
    double distance = 0;  // its size
    double start_s = 0;   // when its target goes out (after the group's only with OnTheWay::starts)
    MotionLimits held;    // its limits as the controller holds them
    double speed_now = 0; // the speed it starts from, toward its target
    std::vector<SpeedStep> speeds;  // the first at start_s; the others correct it on the way
    double arrive_s = 0;  // when it gets there under this plan
    std::vector<MotionPiece> motion;  // how it gets there, as the controller moves it
};

struct GroupPlan {
    double time_s = 0;  // when the group is meant to arrive
    int group_ms = 0;   // the time the controller is told for the group (group_time), else 0
    std::vector<ServoPlan> servos;  // one per move, in order
};

// least_ms: the group takes at least this long (servo.txt's move_ms).
GroupPlan plan_group(const std::vector<ServoMove>& moves, int least_ms, const ControllerUnits& units,
                     OnTheWay on_the_way = OnTheWay::nothing);

// How far along its move a servo is t_s after the group's start (0 to its distance), and how fast
// it goes then.
double planned_travel(const ServoPlan& servo, double t_s);
double planned_speed(const ServoPlan& servo, double t_s);
// Every servo's position t_s into the group's move, each from from[i] toward to[i]: the paced
// path of a move, for sampling it in joint space.
std::vector<double> planned_positions(const GroupPlan& plan, const std::vector<double>& from,
                                      const std::vector<double>& to, double t_s);

}  // namespace armpanel
