/*
 * Finds the moves between neighbouring lines that cross a limit, and samples the arm's tip along
 * each. update goes through the lines in order, takes over the kept curve where neither end of the
 * move has changed and has crossing_curve work out the rest. lines_ and curves_ are replaced
 * together, so an index means the same move in both.
 */
#include "armview/path_crossings.h"

#include "geometry/path_check.h"

namespace armpanel {
namespace {

void axes_of(const PathLine& line, double (&axes)[kAxes]) {
    for (std::size_t i = 0; i < kAxes; ++i) axes[i] = line[i];
}

std::vector<Vec3> crossing_curve(const PathLine* from, const PathLine& to, const JointTable& table) {
    double b[kAxes];
    axes_of(to, b);
    ArmLimit crossed;
    if (!from) return first_crossing(b, table, crossed) ? std::vector<Vec3>{arm_frame(b, table).tip} : std::vector<Vec3>{};
    double a[kAxes];
    axes_of(*from, a);
    const ArmMove move = straight_move(a, b);
    if (!move_crossing(move, table)) return {};
    std::vector<Vec3> tips;
    // Both ends count, so a crossing move gives 25 tips, from time 0 to duration_s.
    for (int i = 0; i <= kCrossingCurvePoints; ++i) {
        double axes[kAxes];
        move.pose_at(move.duration_s * i / kCrossingCurvePoints, axes);
        tips.push_back(arm_frame(axes, table).tip);
    }
    return tips;
}

}  // namespace

void PathCrossings::update(const std::vector<PathLine>& lines, const JointTable& table) {
    const bool check = limits_anything(table);
    std::vector<std::vector<Vec3>> curves(lines.size());
    for (std::size_t i = 0; check && i < lines.size(); ++i) {
        // A change to line i alters the move to it and the move from it, so both i and i + 1 are
        // worked out anew.
        const bool same = i < lines_.size() && lines_[i] == lines[i] && (i == 0 || lines_[i - 1] == lines[i - 1]);
        curves[i] = same ? std::move(curves_[i]) : crossing_curve(i ? &lines[i - 1] : nullptr, lines[i], table);
    }
    lines_ = lines;
    curves_ = std::move(curves);
}

}  // namespace armpanel
