/*
 * Reads the arm's settings from text into a joint table and converts between axis values and
 * angles through it. A line's first word is looked up in kArmSettings and that entry's `apply`
 * checks the rest; the apply functions parse into locals and write the table only after their
 * checks pass, so a refused line leaves it as it was. Errors come back as strings, the empty one
 * meaning success, and apply_joint_lines gathers and prints them. load_joint_table lays a file's
 * lines over the defaults, and JointTable::value and axis_value map in opposite directions with
 * the same two straight pieces.
 */
#include "geometry/joint_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "facts/arm_facts.h"
#include "platform/line_file.h"

namespace armpanel {
namespace {

constexpr double kCentreValue = kAxisCentre;
constexpr double kTopValue = kAxisMax;

// Kept in the order of Joint: joint_of returns the index found here, and rows and limits are
// stored under it, so a name moved here would set another joint's row.
constexpr const char* kJointNames[kJointRows] = {"base", "shoulder", "elbow", "bend", "turn", "gripper"};

// The member pointer lets apply_link write whichever length the word names without a branch per
// link; the usage text takes its names from the same table.
struct LinkName {
    const char* name;
    double ArmLinks::*length;
};
constexpr LinkName kLinkNames[] = {
    {"base", &ArmLinks::base_mm}, {"upper", &ArmLinks::upper_mm}, {"fore", &ArmLinks::fore_mm}, {"hand", &ArmLinks::hand_mm}};

// The whole word must be one finite number: `12mm` stops the parse before the end, and `inf` or
// `nan`, which from_chars accepts, fail isfinite. `out` may already hold the 12 when this returns
// false, so callers parse into locals.
bool number(std::string_view w, double& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc{} && end == w.data() + w.size() && std::isfinite(out);
}

using Words = std::vector<std::string_view>;

// w[0] must be a setting's name, or the null from find_arm_setting is dereferenced; the apply
// functions meet this because apply_line found them by that word.
std::string usage_of(const Words& w) { return arm_setting_usage(*find_arm_setting(w[0])); }
// Drops any fraction, so a bound such as 12.5 would be told as 12; the constants passed here are
// whole.
std::string whole(double v) { return std::to_string(static_cast<int>(v)); }
std::string range(double lo, double hi) { return whole(lo) + ".." + whole(hi); }

// The names of a table's entries: "a, b or c".
template <typename T, std::size_t N, typename Name>
std::string names_of(const T (&entries)[N], Name name) {
    std::string out;
    // The first entry is tested before the last, so a table of one entry gets no leading " or ".
    for (std::size_t i = 0; i < N; ++i) out += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(name(entries[i]));
    return out;
}
std::string link_names() { return names_of(kLinkNames, [](const LinkName& l) { return l.name; }); }
std::string joint_names() { return names_of(kJointNames, [](const char* n) { return n; }); }

// The error of a `link PART LENGTH` line, or "".
std::string apply_link(const Words& w, JointTable& table) {
    ArmLinks& links = table.links;
    const std::string usage = usage_of(w);
    if (w.size() != 3) return usage;
    for (const LinkName& l : kLinkNames) {
        if (w[1] != l.name) continue;
        double mm = 0;
        if (!number(w[2], mm)) return usage;
        if (mm < kLinkMinMm || mm > kLinkMaxMm) return "link lengths must lie in " + range(kLinkMinMm, kLinkMaxMm) + " mm";
        links.*l.length = mm;
        return "";
    }
    return usage;
}

// Matches the exact spelling, case included; -1 must be caught before it is used as an index.
int joint_of(std::string_view word) {
    for (int j = 0; j < kJointRows; ++j)
        if (word == kJointNames[j]) return j;
    return -1;
}

// Numbers from w[1] on into `out`, each within the walls' reach; the error, or "".
std::string wall_numbers(const Words& w, double* out, std::size_t count) {
    // The keyword counts as a word: `floor` needs 2 words, `box` 7. On an error `out` may be
    // partly filled, so callers test the error before using the numbers.
    if (w.size() != 1 + count) return usage_of(w);
    for (std::size_t i = 0; i < count; ++i) {
        if (!number(w[1 + i], out[i])) return usage_of(w);
        if (std::fabs(out[i]) > kWallMaxMm)
            return std::string(w[0]) + ": positions must lie in " + range(-kWallMaxMm, kWallMaxMm) + " mm";
    }
    return "";
}

// The error of a `floor Z` line, or "".
std::string apply_floor(const Words& w, JointTable& table) {
    double z = 0;
    const std::string error = wall_numbers(w, &z, 1);
    if (error.empty()) table.walls.floor_z = z;
    return error;
}

// The error of a `box X0 X1 Y0 Y1 Z0 Z1` line, or "".
std::string apply_box(const Words& w, JointTable& table) {
    double v[6];
    const std::string error = wall_numbers(w, v, 6);
    if (!error.empty()) return error;
    // Compares the pairs at 0, 2 and 4; equal sides are refused too, so a box taken from text has
    // some extent along each axis. The order of v is that of ArmBox's members.
    for (int i = 0; i < 6; i += 2)
        if (v[i] >= v[i + 1]) return "box: each side's first position must lie below its second";
    table.walls.box = ArmBox{v[0], v[1], v[2], v[3], v[4], v[5]};
    return "";
}

// The error of a `limit JOINT LOW HIGH` line, or "".
std::string apply_limit(const Words& w, JointTable& table) {
    const std::string usage = usage_of(w);
    // A wrong word count gives -1 as well, and the test below then stops before it touches w[2] or
    // w[3].
    const int joint = w.size() == 4 ? joint_of(w[1]) : -1;
    JointLimit l{};
    if (joint < 0 || !number(w[2], l.low) || !number(w[3], l.high)) return usage;
    // Equal ends pass: `limit elbow 30 30` is taken.
    if (l.low > l.high) return "limit: the lowest angle comes first";
    table.limits[joint] = l;
    return "";
}

// The error of a joint's row, `NAME AT0 AT255`, or "".
std::string apply_row(const Words& w, JointTable& table) {
    // Only the six entries named after joints use this function, so the index is never -1 here.
    const int joint = joint_of(w[0]);
    const bool gripper = joint == static_cast<int>(Joint::gripper);
    JointRow row{};
    if (w.size() != 3 || !number(w[1], row.at_0) || !number(w[2], row.at_255)) return usage_of(w);
    const double lo = gripper ? 0.0 : -kJointMaxDegrees;
    const double hi = gripper ? kGripperMaxOpeningMm : kJointMaxDegrees;
    for (double v : {row.at_0, row.at_255})
        if (v < lo || v > hi)
            return std::string(kJointNames[joint]) + ": " + std::string(gripper ? "openings" : "angles") +
                   " must lie in " + range(lo, hi);
    if (row.at_0 == row.at_255)  // the axis would move nothing: no value could be told from another
        return std::string(kJointNames[joint]) + ": the " + (gripper ? "openings" : "angles") +
               " at 0 and at 255 must differ";
    table.rows[joint] = row;
    return "";
}

std::string angles() { return "degrees " + range(-kJointMaxDegrees, kJointMaxDegrees); }
std::string walls() { return range(-kWallMaxMm, kWallMaxMm) + " mm"; }

// The one list behind lookup, usage lines and the unknown-word message. `ranges` is a function
// because its text is built at run time from the constants; the entries without captures convert
// to plain pointers. A new setting needs an entry here and an apply function that returns "" on
// success.
constexpr ArmSetting kArmSettings[] = {
    {"base", "AT0 AT255", angles, "the base's angle at axis 0's values 0 and 255", apply_row},
    {"shoulder", "AT0 AT255", angles, "the shoulder's angle at axis 1's values 0 and 255", apply_row},
    {"elbow", "AT0 AT255", angles, "the elbow's angle at axis 2's values 0 and 255", apply_row},
    {"bend", "AT0 AT255", angles, "the wrist's bend, from the mean of axes 3 and 4", apply_row},
    {"turn", "AT0 AT255", angles, "the wrist's turn, from half the difference of axes 3 and 4", apply_row},
    {"gripper", "AT0 AT255", [] { return "mm " + range(0, kGripperMaxOpeningMm); },
     "the opening between the fingers at axis 5's values 0 and 255", apply_row},
    {"link", "PART LENGTH", [] { return link_names() + "; " + range(kLinkMinMm, kLinkMaxMm) + " mm"; },
     "the length of a link of the arm", apply_link},
    {"limit", "JOINT LOW HIGH", [] { return joint_names() + "; degrees, the gripper mm; the lowest first"; },
     "a joint's soft limits: its lowest and highest angle", apply_limit},
    {"floor", "Z", walls, "nothing of the arm below this height", apply_floor},
    {"box", "X0 X1 Y0 Y1 Z0 Z1", [] { return walls() + ", each side's first below its second"; },
     "the elbow, the wrist and the tip stay inside this box", apply_box},
};

// The error of one line's words (at least one), or "".
std::string apply_line(const Words& w, JointTable& table) {
    const ArmSetting* setting = find_arm_setting(w[0]);
    return setting ? setting->apply(w, table) : unknown_arm_setting(w[0]);
}

}  // namespace

double JointTable::value(Joint j, double v) const {
    const JointRow& r = row(j);
    // Held at the ends first, so the result never leaves the row's own travel.
    v = v < 0 ? 0 : v > kTopValue ? kTopValue : v;
    const double mid = (r.at_0 + r.at_255) / 2;
    // Two pieces because the centre is not the middle of the scale: 128 steps lie below it and 127
    // above. With the row -135, 135, value 64 gives -135 + 135 * 64 / 128 = -67.5, and 255 gives
    // exactly 135.
    if (v <= kCentreValue) return r.at_0 + (mid - r.at_0) * v / kCentreValue;
    return mid + (r.at_255 - mid) * (v - kCentreValue) / (kTopValue - kCentreValue);
}

std::optional<double> JointTable::axis_value(Joint j, double angle) const {
    constexpr double kSlack = 1e-9;  // an angle at an end, give or take rounding
    const JointRow& r = row(j);
    const double mid = (r.at_0 + r.at_255) / 2;
    // min and max let a row run downward, with at_0 the larger angle; the quotients below stay
    // positive since both differences change sign together.
    auto within = [&](double a, double b) { return angle >= std::min(a, b) - kSlack && angle <= std::max(a, b) + kSlack; };
    // A flat row would divide by zero below. apply_row refuses one, but a table filled in code may
    // hold it; its single angle gets the centre value.
    if (r.at_0 == r.at_255) return angle == r.at_0 ? std::optional<double>(kCentreValue) : std::nullopt;
    // The inverse of value(): for the gripper's 0, 60 an opening of 15 gives 128 * 15 / 30 = 64,
    // and 45 gives 128 + 127 * 15 / 30 = 191.5. The clamp takes back what kSlack let past an end,
    // so no result falls outside the scale.
    if (within(r.at_0, mid)) return std::clamp(kCentreValue * (angle - r.at_0) / (mid - r.at_0), 0.0, kCentreValue);
    if (within(mid, r.at_255))
        return std::clamp(kCentreValue + (kTopValue - kCentreValue) * (angle - mid) / (r.at_255 - mid), kCentreValue,
                          kTopValue);
    return std::nullopt;
}

const char* joint_name(Joint j) { return kJointNames[static_cast<int>(j)]; }

std::span<const ArmSetting> arm_settings() { return kArmSettings; }

// The pointer leads into the constant table, so it stays valid and is not the caller's to free.
const ArmSetting* find_arm_setting(std::string_view name) {
    for (const ArmSetting& s : kArmSettings)
        if (name == s.name) return &s;
    return nullptr;
}

std::string arm_setting_usage(const ArmSetting& setting) {
    return "usage: " + std::string(setting.name) + " " + setting.arguments + " (" + setting.ranges() + ")";
}

std::string unknown_arm_setting(std::string_view word) {
    return "unknown setting '" + std::string(word) + "' (" +
           names_of(kArmSettings, [](const ArmSetting& s) { return s.name; }) + ")";
}

JointTable default_joint_table() {
    // Apart from the gripper each row is symmetric about 0, so the centre value gives angle 0 and
    // the arm stands straight up; the gripper is then half open at 30 mm.
    return JointTable{{
        {-135, 135},  // base: turns either way
        {-90, 90},    // shoulder: from straight up down to either side
        {-120, 120},  // elbow
        {-90, 90},    // bend: mean of axes 3 and 4
        {-90, 90},    // turn: half their difference
        {0, 60},      // gripper: closed to open, mm between the fingers
    }};
}

int apply_joint_lines(std::string_view text, const std::string& name, JointTable& table, std::FILE* err) {
    LineErrors errors(name);
    GivenKeys given;
    for (const TextLine& line : text_lines(text)) {
        const std::string error = apply_line(line.words, table);
        if (!error.empty()) {
            // Skipped before the key is noted, so a good line after a bad one for the same setting
            // is not reported as a repeat.
            errors.add(line.number, error + "; its default is kept");
            continue;
        }
        // link and limit name what they set in their second word; the rest in their first
        const bool named_part = (line.words[0] == "link" || line.words[0] == "limit") && line.words.size() > 1;
        // `link upper` and `link fore` are thus separate keys, while a second `link upper` is a
        // repeat: it is reported, yet its value has already replaced the first.
        const std::string key = std::string(line.words[0]) + (named_part ? " " + std::string(line.words[1]) : "");
        if (const int first = given.first_line(key, line.number))
            errors.add(line.number, key + " is given again (first on line " + std::to_string(first) + "); this line is taken");
    }
    errors.print(err);
    return errors.count();
}

JointTable load_joint_table(const std::string& path, std::FILE* err) {
    JointTable table = default_joint_table();
    const LineFile file = read_line_file(path);
    if (!file.ok()) {
        LineErrors errors(path);
        errors.add_file(file.error + "; the defaults are kept");
        errors.print(err);
    }
    // A file that is absent without a read error leaves the defaults and prints nothing.
    if (file.found && file.ok()) apply_joint_lines(file.text, path, table, err);
    return table;
}

}  // namespace armpanel
