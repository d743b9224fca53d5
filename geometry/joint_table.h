// How the six axis values (0..255) become the arm's joint angles: one row per joint, the angle at
// 0 and at 255 with 128 exactly halfway; the lengths of the arm's links; and where the arm may go
// (each joint's soft limits, the floor, a box). Read from built-in defaults and an optional `arm.txt`.
#pragma once
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace armpanel {

constexpr char kArmFileName[] = "arm.txt";
constexpr int kJointRows = 6;
constexpr double kJointMaxDegrees = 360.0;    // largest angle a row may give, either way
constexpr double kGripperMaxOpeningMm = 200.0; // widest gripper a row may give
constexpr double kLinkMinMm = 10.0;           // shortest and longest link a `link` line may give
constexpr double kLinkMaxMm = 1000.0;
constexpr double kWallMaxMm = 5000.0;         // farthest from the base a floor or box side may lie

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

// A joint's soft limits: the angles (the gripper: openings) it may take, low <= high.
struct JointLimit {
    double low;
    double high;
};

// Walls in the arm's own frame, mm (x forward, y left, z up from the base on the floor): nothing
// of the arm below `floor_z` (`floor Z`), and all of it inside `box` (`box X0 X1 Y0 Y1 Z0 Z1`).
struct ArmBox {
    double x0, x1, y0, y1, z0, z1;  // each pair low <= high
};
struct ArmWalls {
    std::optional<double> floor_z;
    std::optional<ArmBox> box;
};

struct JointTable {
    JointRow rows[kJointRows];
    ArmLinks links{};
    std::optional<JointLimit> limits[kJointRows] = {};  // `limit JOINT LOW HIGH`; none: the row's whole travel
    ArmWalls walls{};
    const JointRow& row(Joint j) const { return rows[static_cast<int>(j)]; }
    // The joint's angle (or opening) for an axis value; values outside 0..255 are held at the ends.
    double value(Joint j, double axis_value) const;
    // The axis value (fractions allowed) that gives an angle, or nothing when the row never does.
    std::optional<double> axis_value(Joint j, double angle) const;
};

// A line of arm.txt: the word that starts it, its arguments as a usage line shows them, the
// ranges they take (from the constants), what it sets in the words docs/arm-view.md uses, and
// what it does to the table ("" when the line is good, else what is wrong with it).
struct ArmSetting {
    const char* name;
    const char* arguments;
    std::string (*ranges)();
    const char* sets;
    std::string (*apply)(const std::vector<std::string_view>& words, JointTable& table);
};

// Every setting, in the order docs/arm-view.md and arm.txt(5) list them.
std::span<const ArmSetting> arm_settings();
// The setting a line starting with `name` sets; null when none does.
const ArmSetting* find_arm_setting(std::string_view name);
// "usage: NAME ARGUMENTS (RANGES)", as a refused line of that setting is told.
std::string arm_setting_usage(const ArmSetting& setting);
// What a line starting with a word no setting has is told, with every setting's name.
std::string unknown_arm_setting(std::string_view word);

JointTable default_joint_table();
const char* joint_name(Joint j);

// Applies the lines of `text` to `table`; each bad line is reported on `err` as
// "NAME:LINE: what is wrong" and changes nothing. Returns the number of bad lines.
int apply_joint_lines(std::string_view text, const std::string& name, JointTable& table, std::FILE* err);
// The defaults, overridden by the file at `path` when it exists.
JointTable load_joint_table(const std::string& path, std::FILE* err);

}  // namespace armpanel
