// Forward kinematics of the six-axis arm: where each joint and the gripper tip stand for a pose.
// World millimetres, z up, the base on the floor at the origin; at the centre pose the arm
// stands straight up and the gripper's fingers open along y.
#pragma once
#include <array>

#include "facts/arm_facts.h"
#include "geometry/joint_table.h"
#include "geometry/vec3.h"

namespace armpanel {

// The hand's parts, of the default hand; a longer or shorter one is drawn in proportion.
constexpr double kWristBodyMm = 30.0;        // wrist to the gripper's palm
constexpr double kPalmMm = 10.0;             // thickness of the palm
constexpr double kFingerMm = 40.0;           // palm to finger tip
static_assert(kWristBodyMm + kPalmMm + kFingerMm == ArmLinks{}.hand_mm);

// Where the parts of the arm stand for one pose.
struct ArmFrame {
    Vec3 shoulder, elbow, wrist, palm, finger_root, tip;
    Vec3 forward;   // the base's heading along the floor
    Vec3 side;      // across the arm, level: the shoulder's and elbow's axis
    Vec3 up_arm, fore_arm, hand;  // unit directions of the three links
    Vec3 fingers;   // unit direction across the palm in which the fingers open
    double opening_mm;  // between the fingers
};

// The six joints' angles in degrees (the gripper: its opening in mm), indexed by Joint; axes 3 and
// 4 make a differential wrist: their mean bends it, half their difference (about 128) turns it.
struct JointAngles {
    double of[kJointRows];
    double operator[](Joint j) const { return of[static_cast<int>(j)]; }
};
JointAngles joint_angles(const double (&axes)[kAxes], const JointTable& table);

// The differential wrist's bend and turn, in that order, for axes 3 and 4's values.
std::array<double, 2> wrist_bend_turn(const JointTable& table, double axis3, double axis4);

// Axis values (0..255, fractions allowed) through the table and its link lengths; axes 3 and 4
// make a differential wrist: their mean bends it, half their difference (about 128) turns it.
ArmFrame arm_frame(const double (&axes)[kAxes], const JointTable& table);

}  // namespace armpanel
