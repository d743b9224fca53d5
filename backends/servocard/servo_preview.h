// The servo arm previewed on the simulated card: servo.txt's speed and acceleration limits as
// the controller holds them, converted to axis units through each axis's pulse range, and its
// least move time, for the simulated arm to move as the servos will.
#pragma once
#include <string>

#include "backends/servocard/servo_map.h"
#include "motion/motion_profile.h"

namespace armpanel {

// An axis's limits, held in the units of its protocol's controller, in axis units per second
// (and per second squared).
MotionLimits preview_limit(const AxisMap& axis, ServoProtocol protocol);

struct ServoPreview {
    MotionLimits limits[kAxes];
    int move_ms = kDefaultMoveMs;
    std::vector<std::string> notes;  // settings the file gives twice (the later line taken)
};

// What the mapping file at path sets of the moves; a missing file gives none (false `found`).
// False, with the reasons, when the file cannot be used.
bool preview_settings(const std::string& path, ServoPreview& preview, bool& found, std::string& error);

}  // namespace armpanel
