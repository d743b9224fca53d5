// The lines of servo.txt and arm.txt that a calibration owns, set in the text as the user wrote
// it: a line that says it already has just those words replaced (its other words, its spacing
// and its comment kept; of several, the last, which is the one that counts); else a line is added
// at the end. Every other line stays as it was.
#pragma once
#include <string>
#include <string_view>

#include "geometry/joint_table.h"

namespace armpanel {

// servo.txt with axis A's `pulse LOW HIGH` (whole microseconds).
std::string with_servo_pulse(std::string_view text, int axis, int low_us, int high_us);

// arm.txt with a joint's row (`JOINT AT0 AT255`) and its soft limits (`limit JOINT LOW HIGH`).
std::string with_joint_row(std::string_view text, Joint joint, const JointRow& row);
std::string with_joint_limit(std::string_view text, Joint joint, const JointLimit& limit);

}  // namespace armpanel
