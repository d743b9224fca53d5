/*
 * Turns six axis values into joint angles and then into the positions and directions of the arm's
 * parts. arm_frame takes its angles from joint_angles, which gets the wrist pair from
 * wrist_bend_turn, and chains the links from the shoulder outward.
 */
#include "geometry/kinematics.h"

namespace armpanel {
namespace {

constexpr double kAxisCentreValue = kAxisCentre;

// The unit direction tilted `degrees` from straight up toward `forward`.
Vec3 tilted(Vec3 forward, double degrees) {
    // 0 gives straight up, 90 gives `forward`, negative angles lean back; the result has unit
    // length only if `forward` is level and of unit length.
    const double a = radians(degrees);
    return forward * std::sin(a) + Vec3{0, 0, 1} * std::cos(a);
}

}  // namespace

// With the default table, 148 and 108 have mean 128, so bend 0; half their difference puts the
// turn at 148, or 90 * 20 / 127 = 14.2 degrees. 255 and 0 would give 255.5, which value() holds at
// 255.
std::array<double, 2> wrist_bend_turn(const JointTable& table, double axis3, double axis4) {
    return {table.value(Joint::bend, (axis3 + axis4) / 2), table.value(Joint::turn, (axis3 - axis4) / 2 + kAxisCentreValue)};
}

JointAngles joint_angles(const double (&axes)[kAxes], const JointTable& table) {
    const std::array<double, 2> wrist = wrist_bend_turn(table, axes[3], axes[4]);
    return {{table.value(Joint::base, axes[0]), table.value(Joint::shoulder, axes[1]), table.value(Joint::elbow, axes[2]),
             wrist[0], wrist[1], table.value(Joint::gripper, axes[5])}};
}

ArmFrame arm_frame(const double (&axes)[kAxes], const JointTable& table) {
    const JointAngles angles = joint_angles(axes, table);
    const double base = radians(angles[Joint::base]);
    const double shoulder = angles[Joint::shoulder];
    const double elbow = angles[Joint::elbow];
    const double bend = angles[Joint::bend];
    const double turn = radians(angles[Joint::turn]);

    ArmFrame f{};
    f.forward = {std::cos(base), std::sin(base), 0};
    f.side = {-std::sin(base), std::cos(base), 0};
    f.up_arm = tilted(f.forward, shoulder);
    // Each joint's angle is relative to the link before it, so the tilts add up along the arm.
    f.fore_arm = tilted(f.forward, shoulder + elbow);
    f.hand = tilted(f.forward, shoulder + elbow + bend);
    // the fingers open across the hand, turned about it
    f.fingers = f.side * std::cos(turn) + cross(f.hand, f.side) * std::sin(turn);
    const ArmLinks& l = table.links;
    // A 160 mm hand has scale 2: palm at 60, finger root at 80, tip at 160 from the wrist.
    const double hand_scale = l.hand_mm / ArmLinks{}.hand_mm;
    f.shoulder = {0, 0, l.base_mm};
    f.elbow = f.shoulder + f.up_arm * l.upper_mm;
    f.wrist = f.elbow + f.fore_arm * l.fore_mm;
    f.palm = f.wrist + f.hand * (kWristBodyMm * hand_scale);
    f.finger_root = f.palm + f.hand * (kPalmMm * hand_scale);
    f.tip = f.wrist + f.hand * l.hand_mm;
    f.opening_mm = angles[Joint::gripper];
    return f;
}

}  // namespace armpanel
