// How the six axis values (0..255) become the arm's joint angles: one row per joint, the angle at
// 0 and at 255 with 128 exactly halfway; and the lengths of the arm's links. Read from built-in
// defaults and an optional `arm.txt`.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace armpanel {

constexpr char kArmFileName[] = "arm.txt";
constexpr int kJointRows = 6;
constexpr double kJointMaxDegrees = 360.0;    // largest angle a row may give, either way
constexpr double kGripperMaxOpeningMm = 200.0; // widest gripper a row may give
constexpr double kLinkMinMm = 10.0;           // shortest and longest link a `link` line may give
constexpr double kLinkMaxMm = 1000.0;

enum class Joint { base, shoulder, elbow, bend, turn, gripper };

// Row of a joint: its angle at axis value 0 and at 255 (degrees; the gripper: millimetres
// between the fingers); 128 gives their mean, linear on either side.
struct JointRow {
    double at_0;
    double at_255;
};

// The arm's lengths in millimetres (`link base|upper|fore|hand L` in arm.txt).
struct ArmLinks {
    double base_mm = 100.0;   // floor to the shoulder's axis
    double upper_mm = 120.0;  // shoulder to elbow
    double fore_mm = 110.0;   // elbow to wrist
    double hand_mm = 80.0;    // wrist to the middle of the finger tips
};

struct JointTable {
    JointRow rows[kJointRows];
    ArmLinks links{};
    const JointRow& row(Joint j) const { return rows[static_cast<int>(j)]; }
    // The joint's angle (or opening) for an axis value; values outside 0..255 are held at the ends.
    double value(Joint j, double axis_value) const;
    // The axis value (fractions allowed) that gives an angle, or nothing when the row never does.
    std::optional<double> axis_value(Joint j, double angle) const;
};

JointTable default_joint_table();
const char* joint_name(Joint j);

// Applies the lines of `text` to `table`; each bad line is reported on `err` as
// "NAME:LINE: what is wrong" and changes nothing. Returns the number of bad lines.
int apply_joint_lines(std::string_view text, const std::string& name, JointTable& table, std::FILE* err);
// The defaults, overridden by the file at `path` when it exists.
JointTable load_joint_table(const std::string& path, std::FILE* err);

}  // namespace armpanel
