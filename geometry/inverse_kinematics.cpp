#include "geometry/inverse_kinematics.h"

#include <algorithm>
#include <cmath>

#include "arm/pos.h"

namespace armpanel {
namespace {

constexpr double kCentreValue = kAxisCentre;
constexpr double kTopValue = kAxisMax;

double degrees(double radians) { return radians * 180.0 / kPi; }

TipSolution fault(TipFault f) {
    TipSolution s;
    s.fault = f;
    return s;
}

// The pose rounded as the card gets it passes the reach rule on axes 3 and 4.
bool rounded_within_reach(const double (&axes)[kAxes]) {
    pos p{};
    for (int i = 0; i < kAxes; ++i) p.a[i] = static_cast<unsigned char>(std::lround(axes[i]));
    return within_reach(p);
}

TipGoal between(const TipGoal& a, const TipGoal& b, double t) {
    return {a.tip + (b.tip - a.tip) * t, a.pitch_deg + (b.pitch_deg - a.pitch_deg) * t, a.turn + (b.turn - a.turn) * t,
            a.gripper + (b.gripper - a.gripper) * t};
}

}  // namespace

const char* tip_fault_text(TipFault f) {
    switch (f) {
    case TipFault::none: return "within reach";
    case TipFault::near_axis: return "too near the base's axis";
    case TipFault::below_floor: return "below the floor";
    case TipFault::too_far: return "beyond the arm's reach";
    case TipFault::too_near: return "too near the shoulder";
    case TipFault::base_limit: return "behind the base: it turns no further";
    case TipFault::shoulder_limit: return "past the shoulder's limit";
    case TipFault::elbow_limit: return "past the elbow's limit";
    case TipFault::bend_limit: return "the wrist bends no further";
    case TipFault::turn_limit: return "the wrist turns no further at this bend";
    }
    return "";
}

TipGoal tip_goal(const double (&axes)[kAxes], const JointTable& table) {
    const ArmFrame f = arm_frame(axes, table);
    TipGoal g;
    g.tip = f.tip;
    g.pitch_deg = degrees(std::atan2(f.hand.z, dot(f.hand, f.forward)));
    g.turn = (std::clamp(axes[3], 0.0, kTopValue) - std::clamp(axes[4], 0.0, kTopValue)) / 2 + kCentreValue;
    g.gripper = std::clamp(axes[5], 0.0, kTopValue);
    return g;
}

TipSolution solve_tip(const TipGoal& goal, const JointTable& table) {
    const ArmLinks& l = table.links;
    const Vec3 t = goal.tip;
    if (t.z < 0) return fault(TipFault::below_floor);
    const double radius = std::hypot(t.x, t.y);
    if (radius < kMinTipRadiusMm) return fault(TipFault::near_axis);

    // In the arm's upright plane: u along the floor away from the base's axis, w up from the shoulder.
    const double pitch = radians(goal.pitch_deg);
    const double wrist_u = radius - l.hand_mm * std::cos(pitch);
    const double wrist_w = t.z - l.hand_mm * std::sin(pitch) - l.base_mm;
    if (wrist_w + l.base_mm < 0) return fault(TipFault::below_floor);
    const double a = l.upper_mm, b = l.fore_mm;
    const double cos_elbow = (wrist_u * wrist_u + wrist_w * wrist_w - a * a - b * b) / (2 * a * b);
    if (cos_elbow > std::cos(radians(kMinElbowBendDeg))) return fault(TipFault::too_far);
    if (cos_elbow < -1) return fault(TipFault::too_near);
    // elbow up: the forearm leans further forward than the upper arm (angles from straight up)
    const double elbow = std::acos(cos_elbow);
    const double shoulder = std::atan2(wrist_u, wrist_w) - std::atan2(b * std::sin(elbow), a + b * std::cos(elbow));
    if (l.base_mm + a * std::cos(shoulder) < 0) return fault(TipFault::below_floor);
    const double bend = kPi / 2 - pitch - shoulder - elbow;

    TipSolution s;
    const auto base_v = table.axis_value(Joint::base, degrees(std::atan2(t.y, t.x)));
    if (!base_v) return fault(TipFault::base_limit);
    const auto shoulder_v = table.axis_value(Joint::shoulder, degrees(shoulder));
    if (!shoulder_v) return fault(TipFault::shoulder_limit);
    const auto elbow_v = table.axis_value(Joint::elbow, degrees(elbow));
    if (!elbow_v) return fault(TipFault::elbow_limit);
    // the bend's angle may be written any whole turn away
    std::optional<double> bend_v;
    for (double turns : {0.0, -1.0, 1.0})
        if (!bend_v) bend_v = table.axis_value(Joint::bend, degrees(bend) + 360.0 * turns);
    if (!bend_v) return fault(TipFault::bend_limit);
    const double half = goal.turn - kCentreValue;
    s.axes[0] = *base_v;
    s.axes[1] = *shoulder_v;
    s.axes[2] = *elbow_v;
    s.axes[3] = *bend_v + half;
    s.axes[4] = *bend_v - half;
    s.axes[5] = std::clamp(goal.gripper, 0.0, kTopValue);
    if (std::min(s.axes[3], s.axes[4]) < 0 || std::max(s.axes[3], s.axes[4]) > kTopValue)
        return fault(TipFault::turn_limit);
    if (!rounded_within_reach(s.axes)) {
        pos centred{};
        centred.a[3] = centred.a[4] = static_cast<unsigned char>(std::lround(*bend_v));
        return fault(within_reach(centred) ? TipFault::turn_limit : TipFault::bend_limit);
    }
    return s;
}

TipSolution solve_tip_nearest_pitch(TipGoal& goal, const JointTable& table, int most_off_deg) {
    const TipSolution asked = solve_tip(goal, table);
    if (asked.ok()) return asked;
    for (int off = 1; off <= std::min(most_off_deg, 180); ++off)
        for (int sign : {1, -1}) {
            TipGoal g = goal;
            g.pitch_deg += sign * off;
            const TipSolution s = solve_tip(g, table);
            if (!s.ok()) continue;
            goal = g;
            return s;
        }
    return asked;
}

namespace {

// The way from `from` (reachable, solved as `last`) toward `to` in steps, up to its end or the
// last point within reach; `solve_at(t, present, now, at)` solves the point at t of the way from
// the goal reached last (`present`, solved as `now`) and puts the goal it solved in `at`.
template <class SolveAt>
TipSolution walk(const TipGoal& from, const TipGoal& to, TipSolution last, SolveAt solve_at, TipGoal& reached) {
    const double steps_needed = std::max({length(to.tip - from.tip) / kReachStepMm,
                                          std::fabs(to.pitch_deg - from.pitch_deg) / kReachStepDeg,
                                          std::fabs(to.turn - from.turn), 1.0});
    const int steps = static_cast<int>(std::ceil(std::min(steps_needed, 1e6)));
    double good = 0;
    reached = from;
    TipGoal at;
    for (int k = 1; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const TipSolution next = solve_at(t, reached, last, at);
        if (next.ok()) {
            last = next;
            good = t;
            reached = at;
            continue;
        }
        // the way leaves the reach within this step: close in on where
        double bad = t;
        for (int i = 0; i < kReachBisections; ++i) {
            const double mid = (good + bad) / 2;
            const TipSolution s = solve_at(mid, reached, last, at);
            if (s.ok()) {
                last = s;
                good = mid;
                reached = at;
            } else {
                bad = mid;
            }
        }
        break;
    }
    return last;
}

// The point at `at` at the pitch nearest the present one that reaches it, if no axis moves more
// than kMostUnitsPerMm a millimetre of the tip's travel on the way from `present` (solved as
// `now`): a pitch that would swing the wrist further counts as out of reach.
TipSolution free_pitch_step(const TipGoal& present, const TipSolution& now, TipGoal& at, const JointTable& table) {
    at.pitch_deg = present.pitch_deg;
    TipSolution s = solve_tip(at, table);
    if (s.ok()) return s;
    const TipFault asked = s.fault;
    // whole degrees out to one that reaches, no further than the axes could follow...
    const double travel = length(at.tip - present.tip);
    TipGoal found = at;
    s = solve_tip_nearest_pitch(found, table, static_cast<int>(std::ceil(kMostUnitsPerMm * travel)) + 1);
    if (!s.ok()) return s;
    // ...then back toward the present pitch, to the edge of what reaches
    double out = present.pitch_deg, in = found.pitch_deg;
    for (int i = 0; i < kReachBisections; ++i) {
        at.pitch_deg = (out + in) / 2;
        const TipSolution mid = solve_tip(at, table);
        if (mid.ok()) {
            in = at.pitch_deg;
            s = mid;
        } else {
            out = at.pitch_deg;
        }
    }
    at.pitch_deg = in;
    for (int i = 0; i < kAxes; ++i)
        if (std::fabs(s.axes[i] - now.axes[i]) > kMostUnitsPerMm * travel) return fault(asked);
    return s;
}

}  // namespace

TipSolution reach_toward(const TipGoal& from, const TipGoal& to, const JointTable& table, TipGoal& reached,
                         Pitch pitch) {
    TipGoal way_to = to;
    if (pitch == Pitch::free) way_to.pitch_deg = from.pitch_deg;  // the way keeps the present pitch while it can
    const TipSolution last = solve_tip(from, table);
    if (!last.ok()) {
        reached = way_to;
        return solve_tip_nearest_pitch(reached, table);
    }
    if (pitch == Pitch::held)
        return walk(from, way_to, last,
                    [&](double t, const TipGoal&, const TipSolution&, TipGoal& at) {
                        return solve_tip(at = between(from, way_to, t), table);
                    },
                    reached);
    return walk(from, way_to, last,
                [&](double t, const TipGoal& present, const TipSolution& now, TipGoal& at) {
                    at = between(from, way_to, t);
                    return free_pitch_step(present, now, at, table);
                },
                reached);
}

}  // namespace armpanel
