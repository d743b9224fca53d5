// The servo arm previewed on the simulated card: servo.txt's speed and acceleration limits,
// converted to axis units through each axis's pulse range, for the simulated arm to move as the
// servos will.
#pragma once
#include <string>

#include "backends/servocard/servo_map.h"
#include "motion/motion_profile.h"

namespace armpanel {

// An axis's limits in axis units per second (and per second squared).
MotionLimits preview_limit(const AxisMap& axis);

// The limits of the mapping file at path, one per axis; a missing file gives none (false
// `found`). False, with the reasons, when the file cannot be used.
bool preview_limits(const std::string& path, MotionLimits (&limits)[kServoAxes], bool& found, std::string& error);

}  // namespace armpanel
