// The arm as the view draws it: a base, a turret, three links, the gripper's palm and fingers,
// all boxes placed from the arm's kinematic frame.
#pragma once
#include "geometry/kinematics.h"
#include "armview/scene.h"

namespace armpanel {

// Colours of one arm: the solid one, or the ghost of the commanded pose.
struct ArmColours {
    std::uint32_t base, links, joints, gripper;
    int alpha;
};

void add_arm(Scene& scene, const ArmFrame& frame, const ArmColours& colours);

}  // namespace armpanel
