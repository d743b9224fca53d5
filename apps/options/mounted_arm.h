// The simulated arm as --mount gives it: one arm, whatever servo.txt and arm.txt in the working
// folder say. Its outputs stand for the pulses servo.txt gives them; each servo stands where the
// mounts put it against servo.txt's and arm.txt's defaults; the arm window and the feedback tell
// where it stands through the files read now. So after a calibration is saved and armpanel starts
// again with the same mounts, what the program commands and where the arm stands agree.
#pragma once
#include <vector>

#include "apps/options/options.h"
#include "backends/servocard/servo_map.h"
#include "backends/simcard/simulated_card.h"
#include "geometry/joint_table.h"

namespace armpanel {

void mount_simulated_arm(SimulatedCard& card, const std::vector<ArmMount>& mounts, const ServoMap& files,
                         const JointTable& table);

}  // namespace armpanel
