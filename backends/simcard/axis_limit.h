// A speed and acceleration limit on one axis of the simulated arm, in axis units, so that the arm
// moves as a real one with such limits would: toward its output at no more than its speed,
// speeding up and slowing down at no more than its acceleration.
#pragma once

namespace armpanel {

struct AxisLimit {
    double speed = 0;  // units per second; 0: none (the card's own speed alone)
    double accel = 0;  // units per second squared; 0: none
};

// The axis moved on by dt_s toward target at no more than `speed` (the card's) and its limit;
// velocity (units/s toward the target) is the axis's own state between steps.
double limited_step(double position, double target, double dt_s, double speed, const AxisLimit& limit,
                    double& velocity);

}  // namespace armpanel
