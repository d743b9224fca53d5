// Keeping the arm inside its limits: each joint within its soft limits, and the elbow, the wrist
// and the gripper's tip above the floor and inside the box of arm.txt. A pure function of the
// joint table: from the last pose let through and the pose wanted, the pose that may go on, with
// each axis that would cross held at its last value and why.
#pragma once
#include <string>

#include "geometry/kinematics.h"

namespace armpanel {

// The points of the arm the walls hold.
enum class ArmPoint { elbow, wrist, tip };
constexpr int kArmPoints = 3;

// One limit of a pose: a joint's soft limit, the floor, or a side of the box for one point.
enum class LimitKind { joint, floor, box };
struct ArmLimit {
    LimitKind kind = LimitKind::joint;
    Joint joint = Joint::base;       // kind joint
    ArmPoint point = ArmPoint::tip;  // kind floor or box
    int coordinate = 0;              // kind box: 0 x, 1 y, 2 z
    bool high = false;               // the upper limit (the box's far side) rather than the lower
    double at = 0;                   // where the limit lies: degrees (the gripper mm), or mm
    bool operator==(const ArmLimit&) const = default;
};

// Every limit of the table, each with how far a pose lies beyond it (0 within).
constexpr int kLimitCount = kJointRows * 2 + kArmPoints * 7;
struct LimitExcess {
    ArmLimit limit[kLimitCount];
    double by[kLimitCount];
    int count = 0;
};
LimitExcess limit_excess(const double (&axes)[kAxes], const JointTable& table);

// Whether `to` lies beyond a limit that `from` lay within, or further beyond one `from` already
// lay beyond; the first such.
bool crosses_from(const LimitExcess& from, const LimitExcess& to, ArmLimit& crossed);
// The first limit a pose lies beyond, or false when it lies within all.
bool first_crossing(const double (&axes)[kAxes], const JointTable& table, ArmLimit& crossed);

// "the elbow would pass its upper limit of 100 degrees", "the tip would go below the floor at 20 mm",
// "the wrist would leave the box at x 300 mm".
std::string crossing_text(const ArmLimit& limit);
// What a held axis is called beside its number: "base", ..., "wrist A", "wrist B", "gripper".
const char* axis_part_name(int axis);

// The axes a guard holds now, and the limit each would cross.
struct HeldAxes {
    bool held[kAxes] = {};
    ArmLimit why[kAxes];
    bool any() const;
    bool operator==(const HeldAxes&) const = default;
};
// "axis 1 (shoulder) held: the tip would go below the floor at 20 mm"
std::string held_text(int axis, const ArmLimit& why);

struct GuardedPose {
    double axes[kAxes];             // what may go on
    bool held[kAxes] = {};          // axes kept at their last value
    ArmLimit why[kAxes];            // for each held axis, the limit it would cross
    bool any_held() const;
};

// From `safe` (the pose last let through) toward `wanted`: `wanted` when it crosses nothing that
// `safe` did not already lie beyond, and otherwise `wanted` with the axes that would cross held
// at their value in `safe`. A limit `safe` already lies beyond may be approached, never passed
// further, so an arm that starts outside can always be brought back.
GuardedPose guard_pose(const double (&safe)[kAxes], const double (&wanted)[kAxes], const JointTable& table);

}  // namespace armpanel
