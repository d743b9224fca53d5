// How the six axis values (0..255) become the arm's joint angles: one row per joint, the angle at
// 0 and at 255 with 128 exactly halfway, read from built-in defaults and an optional `arm.txt`.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace armpanel {

constexpr char kArmFileName[] = "arm.txt";
constexpr int kJointRows = 6;
constexpr double kJointMaxDegrees = 360.0;    // largest angle a row may give, either way
constexpr double kGripperMaxOpeningMm = 200.0; // widest gripper a row may give

enum class Joint { base, shoulder, elbow, bend, turn, gripper };

// Row of a joint: its angle at axis value 0 and at 255 (degrees; the gripper: millimetres
// between the fingers); 128 gives their mean, linear on either side.
struct JointRow {
    double at_0;
    double at_255;
};

struct JointTable {
    JointRow rows[kJointRows];
    const JointRow& row(Joint j) const { return rows[static_cast<int>(j)]; }
    // The joint's angle (or opening) for an axis value; values outside 0..255 are held at the ends.
    double value(Joint j, double axis_value) const;
};

JointTable default_joint_table();
const char* joint_name(Joint j);

// Applies the lines of `text` to `table`; each bad line is reported on `err` as
// "NAME:LINE: what is wrong" and changes nothing. Returns the number of bad lines.
int apply_joint_lines(std::string_view text, const std::string& name, JointTable& table, std::FILE* err);
// The defaults, overridden by the file at `path` when it exists.
JointTable load_joint_table(const std::string& path, std::FILE* err);

}  // namespace armpanel
