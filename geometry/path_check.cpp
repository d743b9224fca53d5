/*
 * Builds a straight joint-space move and searches a move for its first crossing of a limit.
 * move_crossing samples forward in time, measuring each pose against the excess at the start, then
 * halves the interval before the first sample that crosses.
 */
#include "geometry/path_check.h"

#include <algorithm>
#include <cmath>

namespace armpanel {

ArmMove straight_move(const double (&from)[kAxes], const double (&to)[kAxes]) {
    ArmMove m;
    m.duration_s = 1;
    // The closure carries its own copies, so the move may outlive the caller's arrays.
    double a[kAxes], b[kAxes];
    std::copy(std::begin(from), std::end(from), a);
    std::copy(std::begin(to), std::end(to), b);
    m.pose_at = [=](double s, double (&axes)[kAxes]) {
        const double f = std::clamp(s, 0.0, 1.0);
        for (int k = 0; k < kAxes; ++k) axes[k] = a[k] + (b[k] - a[k]) * f;
    };
    return m;
}

std::optional<MoveCrossing> move_crossing(const ArmMove& move, const JointTable& table) {
    double start[kAxes], end[kAxes];
    move.pose_at(0, start);
    move.pose_at(move.duration_s, end);
    const LimitExcess from = limit_excess(start, table);
    double travel = 0;
    for (int k = 0; k < kAxes; ++k) travel = std::max(travel, std::fabs(end[k] - start[k]));
    // An axis travelling 10 units gives 40 samples; the minimum of 1 keeps a move without travel
    // from dividing by zero.
    const int samples = std::max(1, static_cast<int>(std::ceil(travel / kPathStepUnits)));
    MoveCrossing c{};
    double before_s = 0;
    for (int i = 1; i <= samples; ++i) {
        const double t = move.duration_s * i / samples;
        move.pose_at(t, c.axes);
        if (!crosses_from(from, limit_excess(c.axes, table), c.limit)) {
            before_s = t;
            continue;
        }
        // between the last sample within and this one
        double after_s = t;
        // before_s stays on the side that does not cross and after_s on the crossing one; ten
        // halvings leave 1/1024 of the sample step. Limit and pose are replaced together with
        // after_s, so the three results describe the same instant.
        for (int b = 0; b < kCrossingBisections; ++b) {
            const double mid = (before_s + after_s) / 2;
            double axes[kAxes];
            move.pose_at(mid, axes);
            ArmLimit limit;
            if (crosses_from(from, limit_excess(axes, table), limit)) {
                after_s = mid;
                c.limit = limit;
                std::copy(std::begin(axes), std::end(axes), c.axes);
            } else {
                before_s = mid;
            }
        }
        c.at_s = after_s;
        return c;
    }
    return std::nullopt;
}

bool limits_anything(const JointTable& table) {
    return table.walls.floor_z || table.walls.box ||
           std::any_of(std::begin(table.limits), std::end(table.limits), [](const auto& l) { return l.has_value(); });
}

}  // namespace armpanel
