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

constexpr const char* kJointNames[kJointRows] = {"base", "shoulder", "elbow", "bend", "turn", "gripper"};

struct LinkName {
    const char* name;
    double ArmLinks::*length;
};
constexpr LinkName kLinkNames[] = {
    {"base", &ArmLinks::base_mm}, {"upper", &ArmLinks::upper_mm}, {"fore", &ArmLinks::fore_mm}, {"hand", &ArmLinks::hand_mm}};

bool number(std::string_view w, double& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc{} && end == w.data() + w.size() && std::isfinite(out);
}

// The error of a `link PART LENGTH` line, or "".
std::string apply_link(const std::vector<std::string_view>& w, ArmLinks& links) {
    const char* usage = "link needs a part (base, upper, fore or hand) and its length in mm";
    if (w.size() != 3) return usage;
    for (const LinkName& l : kLinkNames) {
        if (w[1] != l.name) continue;
        double mm = 0;
        if (!number(w[2], mm)) return usage;
        if (mm < kLinkMinMm || mm > kLinkMaxMm)
            return "link lengths must lie in " + std::to_string(static_cast<int>(kLinkMinMm)) + ".." +
                   std::to_string(static_cast<int>(kLinkMaxMm)) + " mm";
        links.*l.length = mm;
        return "";
    }
    return usage;
}

int joint_of(std::string_view word) {
    for (int j = 0; j < kJointRows; ++j)
        if (word == kJointNames[j]) return j;
    return -1;
}

// Numbers from w[first] on into `out`, each within the walls' reach; the error, or "".
std::string wall_numbers(const std::vector<std::string_view>& w, std::size_t first, double* out, std::size_t count,
                         const std::string& usage) {
    if (w.size() != first + count) return usage;
    for (std::size_t i = 0; i < count; ++i) {
        if (!number(w[first + i], out[i])) return usage;
        if (std::fabs(out[i]) > kWallMaxMm)
            return std::string(w[0]) + ": positions must lie in -" + std::to_string(static_cast<int>(kWallMaxMm)) + ".." +
                   std::to_string(static_cast<int>(kWallMaxMm)) + " mm";
    }
    return "";
}

// The error of a `floor Z` or `box X0 X1 Y0 Y1 Z0 Z1` line, or "".
std::string apply_wall(const std::vector<std::string_view>& w, ArmWalls& walls) {
    if (w[0] == "floor") {
        double z = 0;
        const std::string error = wall_numbers(w, 1, &z, 1, "floor needs one height in mm");
        if (error.empty()) walls.floor_z = z;
        return error;
    }
    double v[6];
    const std::string error = wall_numbers(w, 1, v, 6, "box needs six positions in mm: X0 X1 Y0 Y1 Z0 Z1");
    if (!error.empty()) return error;
    for (int i = 0; i < 6; i += 2)
        if (v[i] >= v[i + 1]) return "box: each side's first position must lie below its second";
    walls.box = ArmBox{v[0], v[1], v[2], v[3], v[4], v[5]};
    return "";
}

// The error of a `limit JOINT LOW HIGH` line, or "".
std::string apply_limit(const std::vector<std::string_view>& w, JointTable& table) {
    const char* usage = "limit needs a joint (base, shoulder, elbow, bend, turn or gripper) and its lowest and highest angle";
    const int joint = w.size() == 4 ? joint_of(w[1]) : -1;
    JointLimit l{};
    if (joint < 0 || !number(w[2], l.low) || !number(w[3], l.high)) return usage;
    if (l.low > l.high) return "limit: the lowest angle comes first";
    table.limits[joint] = l;
    return "";
}

// The error of one line's words (at least one), or "".
std::string apply_line(const std::vector<std::string_view>& w, JointTable& table) {
    if (w[0] == "link") return apply_link(w, table.links);
    if (w[0] == "floor" || w[0] == "box") return apply_wall(w, table.walls);
    if (w[0] == "limit") return apply_limit(w, table);
    const int joint = joint_of(w[0]);
    if (joint < 0)
        return "unknown joint '" + std::string(w[0]) +
               "' (base, shoulder, elbow, bend, turn, gripper, link, limit, floor or box)";
    const bool gripper = joint == static_cast<int>(Joint::gripper);
    const std::string usage = std::string(kJointNames[joint]) +
                              (gripper ? " needs two openings in mm, at 0 and at 255"
                                       : " needs two angles in degrees, at 0 and at 255");
    JointRow row{};
    if (w.size() != 3 || !number(w[1], row.at_0) || !number(w[2], row.at_255)) return usage;
    const double lo = gripper ? 0.0 : -kJointMaxDegrees;
    const double hi = gripper ? kGripperMaxOpeningMm : kJointMaxDegrees;
    for (double v : {row.at_0, row.at_255})
        if (v < lo || v > hi)
            return std::string(kJointNames[joint]) + ": " + std::string(gripper ? "openings" : "angles") +
                   " must lie in " + std::to_string(static_cast<int>(lo)) + ".." + std::to_string(static_cast<int>(hi));
    table.rows[joint] = row;
    return "";
}

}  // namespace

double JointTable::value(Joint j, double v) const {
    const JointRow& r = row(j);
    v = v < 0 ? 0 : v > kTopValue ? kTopValue : v;
    const double mid = (r.at_0 + r.at_255) / 2;
    if (v <= kCentreValue) return r.at_0 + (mid - r.at_0) * v / kCentreValue;
    return mid + (r.at_255 - mid) * (v - kCentreValue) / (kTopValue - kCentreValue);
}

std::optional<double> JointTable::axis_value(Joint j, double angle) const {
    constexpr double kSlack = 1e-9;  // an angle at an end, give or take rounding
    const JointRow& r = row(j);
    const double mid = (r.at_0 + r.at_255) / 2;
    auto within = [&](double a, double b) { return angle >= std::min(a, b) - kSlack && angle <= std::max(a, b) + kSlack; };
    if (r.at_0 == r.at_255) return angle == r.at_0 ? std::optional<double>(kCentreValue) : std::nullopt;
    if (within(r.at_0, mid)) return std::clamp(kCentreValue * (angle - r.at_0) / (mid - r.at_0), 0.0, kCentreValue);
    if (within(mid, r.at_255))
        return std::clamp(kCentreValue + (kTopValue - kCentreValue) * (angle - mid) / (r.at_255 - mid), kCentreValue,
                          kTopValue);
    return std::nullopt;
}

const char* joint_name(Joint j) { return kJointNames[static_cast<int>(j)]; }

JointTable default_joint_table() {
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
    for (const TextLine& line : text_lines(text)) {
        const std::string error = apply_line(line.words, table);
        if (!error.empty()) errors.add(line.number, error + "; its default is kept");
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
    if (file.found && file.ok()) apply_joint_lines(file.text, path, table, err);
    return table;
}

}  // namespace armpanel
