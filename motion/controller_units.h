// What a controller can be told of a move: its units of speed and acceleration, or one time for a
// whole group. Apart from the planner, so that the protocols' table names them without depending
// on the plan.
#pragma once

namespace armpanel {

struct ControllerUnits {
    double speed_unit = 0;     // a speed is a whole number of these (0: any speed)
    double accel_unit = 0;     // an acceleration likewise (0: any)
    int most_speed_units = 0;  // the largest it takes (0: no bound)
    int most_accel_units = 0;
    bool group_time = false;   // it is told the group's time in whole ms and paces the servos itself
};
// The simulated arm: any speed at all.
constexpr ControllerUnits kAnyUnits{};

}  // namespace armpanel
