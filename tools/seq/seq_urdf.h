// The arm as a URDF robot, for the common robot tools: its links at their lengths, a revolute
// joint for each of its joints with the limits of arm.txt in radians (the differential wrist as
// its two motions, bend and turn), and the gripper's fingers sliding apart.
#pragma once
#include <string>

#include "geometry/joint_table.h"

namespace armpanel {

constexpr char kUrdfRobotName[] = "armpanel_arm";

std::string urdf_text(const JointTable& table);

}  // namespace armpanel
