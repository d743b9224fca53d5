/*
 * Measures how far a pose lies beyond each joint limit and wall, and uses those measures to decide
 * which axes may move. limit_excess lists the limits in an order set by the joint table alone, so
 * crosses_from can compare two poses entry by entry. guard_pose measures the last safe pose once,
 * tries candidate poses against it, and holds the axes that would cross. Nothing is remembered
 * between calls: the caller supplies the safe pose each time. The text functions turn a recorded
 * limit into a message.
 */
#include "geometry/arm_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace armpanel {
namespace {

constexpr double kSlack = 1e-9;  // rounding, not a crossing
// Indexed by the ArmPoint value, so the order must follow that enum.
constexpr const char* kPointNames[kArmPoints] = {"elbow", "wrist", "tip"};
constexpr const char* kAxisParts[kAxes] = {"base", "shoulder", "elbow", "wrist A", "wrist B", "gripper"};
constexpr char kCoordinates[] = "xyz";

double coordinate(Vec3 v, int c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; }

std::string number_text(double v) {
    char buf[32];
    // Anything within half a unit of zero is printed as plain 0, since -0.3 would otherwise come
    // out as "-0".
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(v) < 0.5 ? 0.0 : v);
    return buf;
}

// Lets go each held axis that no longer crosses beside the others as they now are, until none
// does: only the joints that would cross stop.
GuardedPose& release_free_axes(const LimitExcess& from, const double (&wanted)[kAxes], const JointTable& table,
                                      GuardedPose& g) {
    // Freeing one axis can make room for another, hence the repeated passes. A pass that frees
    // nothing ends the loop, and freed axes are never held again, so it always finishes.
    for (bool released = true; released;) {
        released = false;
        for (int k = 0; k < kAxes; ++k) {
            if (!g.held[k]) continue;
            const double kept = g.axes[k];
            g.axes[k] = wanted[k];
            // This reason is thrown away: a still held axis keeps the one in g.why, and a freed
            // axis leaves a stale one there, so why means something only where held is true.
            ArmLimit crossed;
            if (crosses_from(from, limit_excess(g.axes, table), crossed)) {
                g.axes[k] = kept;
                continue;
            }
            g.held[k] = false;
            released = true;
        }
    }
    return g;
}

}  // namespace

// Both lists must come from the same table, as entries are matched by index. If `from` is 5 beyond
// a limit, 5 or 3 in `to` passes and 6 crosses. `crossed` is left untouched when the result is
// false.
bool crosses_from(const LimitExcess& from, const LimitExcess& to, ArmLimit& crossed) {
    for (int i = 0; i < to.count; ++i)
        if (to.by[i] > kSlack && to.by[i] > from.by[i] + kSlack) {
            crossed = to.limit[i];
            return true;
        }
    return false;
}

LimitExcess limit_excess(const double (&axes)[kAxes], const JointTable& table) {
    // Only the first `count` entries are ever filled; the rest of both arrays stays unset.
    LimitExcess e;
    auto add = [&](const ArmLimit& l, double by) {
        e.limit[e.count] = l;
        e.by[e.count++] = std::max(0.0, by);
    };
    const JointAngles angles = joint_angles(axes, table);
    for (int j = 0; j < kJointRows; ++j) {
        if (!table.limits[j]) continue;
        const Joint joint = static_cast<Joint>(j);
        ArmLimit l{LimitKind::joint, joint, ArmPoint::tip, 0, false, table.limits[j]->low};
        add(l, l.at - angles.of[j]);
        l.high = true;
        l.at = table.limits[j]->high;
        add(l, angles.of[j] - l.at);
    }
    const ArmWalls& w = table.walls;
    // Without walls the arm's points are not needed, so the frame is not computed.
    if (!w.floor_z && !w.box) return e;
    const ArmFrame f = arm_frame(axes, table);
    const Vec3 points[kArmPoints] = {f.elbow, f.wrist, f.tip};
    for (int p = 0; p < kArmPoints; ++p) {
        const ArmPoint point = static_cast<ArmPoint>(p);
        if (w.floor_z) add({LimitKind::floor, Joint::base, point, 2, false, *w.floor_z}, *w.floor_z - points[p].z);
        if (!w.box) continue;
        const double sides[6] = {w.box->x0, w.box->x1, w.box->y0, w.box->y1, w.box->z0, w.box->z1};
        // Sides come in low and high pairs per coordinate: s = 3 gives c = 1 and high, which is
        // y1.
        for (int s = 0; s < 6; ++s) {
            const int c = s / 2;
            const bool high = s % 2 == 1;
            const double v = coordinate(points[p], c);
            add({LimitKind::box, Joint::base, point, c, high, sides[s]}, high ? v - sides[s] : sides[s] - v);
        }
    }
    return e;
}

bool first_crossing(const double (&axes)[kAxes], const JointTable& table, ArmLimit& crossed) {
    // The empty braces zero every excess, so this baseline counts as within all limits.
    const LimitExcess none{};
    return crosses_from(none, limit_excess(axes, table), crossed);
}

std::string crossing_text(const ArmLimit& l) {
    switch (l.kind) {
        case LimitKind::joint: {
            const bool gripper = l.joint == Joint::gripper;
            return std::string("the ") + joint_name(l.joint) + " would pass its " + (l.high ? "upper" : "lower") +
                   " limit of " + number_text(l.at) + (gripper ? " mm" : " degrees");
        }
        case LimitKind::floor:
            return std::string("the ") + kPointNames[static_cast<int>(l.point)] + " would go below the floor at " +
                   number_text(l.at) + " mm";
        case LimitKind::box:
            return std::string("the ") + kPointNames[static_cast<int>(l.point)] + " would leave the box at " +
                   kCoordinates[l.coordinate] + " " + number_text(l.at) + " mm";
    }
    return "";
}

const char* axis_part_name(int axis) { return kAxisParts[axis]; }

bool HeldAxes::any() const { return std::any_of(std::begin(held), std::end(held), [](bool h) { return h; }); }

std::string held_text(int axis, const ArmLimit& why) {
    return "axis " + std::to_string(axis) + " (" + axis_part_name(axis) + ") held: " + crossing_text(why);
}

bool GuardedPose::any_held() const { return std::any_of(std::begin(held), std::end(held), [](bool h) { return h; }); }

GuardedPose guard_pose(const double (&safe)[kAxes], const double (&wanted)[kAxes], const JointTable& table) {
    GuardedPose g;
    std::copy(std::begin(wanted), std::end(wanted), g.axes);
    const LimitExcess from = limit_excess(safe, table);
    ArmLimit crossed;
    if (!crosses_from(from, limit_excess(wanted, table), crossed)) return g;

    // an axis that crosses on its own is held, whatever the others do
    for (int k = 0; k < kAxes; ++k) {
        // An unmoved axis would only reproduce the safe pose, which cannot cross against itself.
        if (wanted[k] == safe[k]) continue;
        double alone[kAxes];
        std::copy(std::begin(safe), std::end(safe), alone);
        alone[k] = wanted[k];
        if (crosses_from(from, limit_excess(alone, table), g.why[k])) {
            g.held[k] = true;
            g.axes[k] = safe[k];
        }
    }
    // An axis that crosses alone may be harmless once the others have moved, so held axes get
    // another try even when this pose already passes.
    if (!crosses_from(from, limit_excess(g.axes, table), crossed)) return release_free_axes(from, wanted, table, g);

    // the rest cross only together: taken one by one, each that would make the pose cross is held
    std::copy(std::begin(safe), std::end(safe), g.axes);
    // Starting again from the safe pose keeps g.axes free of crossings after each step, and lower
    // numbered axes go first. With a floor at 20 mm, if axes 1 and 2 would each lower the tip from
    // 30 to 24 but together to 18, axis 1 moves and axis 2 is held.
    for (int k = 0; k < kAxes; ++k) {
        if (g.held[k] || wanted[k] == safe[k]) continue;
        g.axes[k] = wanted[k];
        if (crosses_from(from, limit_excess(g.axes, table), g.why[k])) {
            g.held[k] = true;
            g.axes[k] = safe[k];
        }
    }
    release_free_axes(from, wanted, table, g);
    return g;
}

}  // namespace armpanel
