// The servo arm previewed on the simulated card: servo.txt's speed and acceleration limits,
// converted to axis units through each axis's pulse range, put on the simulated arm so that a
// sequence played there moves as it will on the servos.
#pragma once
#include <string>

#include "backends/servocard/servo_map.h"
#include "backends/simcard/axis_limit.h"
#include "backends/simcard/simulated_card.h"

namespace armpanel {

AxisLimit preview_limit(const AxisMap& axis);

// Puts the limits of the mapping file at path on the card; a missing file puts none. False, with
// the reasons, when the file cannot be used.
bool preview_servo_file(const std::string& path, SimulatedCard& card, std::string& error);

}  // namespace armpanel
