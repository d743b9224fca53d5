// Finding the joints that put the gripper's tip at a point: the base turned toward it, shoulder
// and elbow solving the two-link triangle to the wrist on the elbow-up branch, the bend giving the
// tool pitch, axes 3 and 4 the differential pair. Pure functions of the joint table and its links.
#pragma once
#include "geometry/kinematics.h"

namespace armpanel {

// The elbow stays bent at least this much, and the tip this far from the base's axis: nearer
// the straight arm or the axis, a millimetre of travel would swing the elbow or the base far.
constexpr double kMinElbowBendDeg = 30.0;
constexpr double kMinTipRadiusMm = 25.0;
// A move toward a point out of reach goes in steps of at most this, to find where it leaves the reach.
constexpr double kReachStepMm = 1.0;
constexpr double kReachStepDeg = 1.0;
constexpr int kReachBisections = 12;
// Along a straight move no axis moves more than this per millimetre of the tip's travel.
constexpr double kMostUnitsPerMm = 3.0;

// Where the tip is and how the gripper points, with the two values that pass through.
struct TipGoal {
    Vec3 tip;                  // mm from the middle of the base on the floor: x forward, y left, z up
    double pitch_deg = 0;      // the gripper's angle from the horizontal, up positive
    double turn = kAxisCentre; // the wrist turn: half the difference of axes 3 and 4, about the centre
    double gripper = kAxisCentre;  // axis 5
};

enum class TipFault {
    none,
    near_axis,      // over the base, where its direction is not defined
    below_floor,    // the tip, wrist or elbow under the floor
    too_far,        // beyond the arm's reach
    too_near,       // nearer the shoulder than the folded arm reaches
    base_limit,     // behind the base: the base does not turn that far
    shoulder_limit,
    elbow_limit,
    bend_limit,     // the wrist cannot bend so far (its joint or the reach rule on axes 3 and 4)
    turn_limit,     // the wrist cannot turn so far at this bend
};
const char* tip_fault_text(TipFault fault);

struct TipSolution {
    TipFault fault = TipFault::none;
    double axes[kAxes] = {};  // fractions kept: rounded, they pass the reach rule
    bool ok() const { return fault == TipFault::none; }
};

// Where a pose puts the tip, and its pitch, turn and gripper.
TipGoal tip_goal(const double (&axes)[kAxes], const JointTable& table);

// The six axis values for a goal, or why there are none.
TipSolution solve_tip(const TipGoal& goal, const JointTable& table);

// The goal at the pitch nearest its own (in whole degrees from it, at most `most_off_deg` away) at
// which it is within reach; `goal.pitch_deg` becomes that pitch. The fault of the goal as asked
// when there is none.
TipSolution solve_tip_nearest_pitch(TipGoal& goal, const JointTable& table, int most_off_deg = 180);

// How a move treats the pitch: held at the goal's (the user gave one), or free where none was
// given: the way keeps the present pitch, and where that cannot reach a point of the way it takes
// the pitch nearest the one before that does.
enum class Pitch { held, free };

// A move from `from` toward `to` on the straight way between them (tip, pitch, turn and gripper
// alike; the pitch as `pitch` says): `to` when the whole way is reachable, else the last reachable
// point on it. `reached` is the goal that was solved. From an unreachable `from` (such as the arm
// straight up over its base) it solves `to` alone, at the pitch nearest its own that reaches.
TipSolution reach_toward(const TipGoal& from, const TipGoal& to, const JointTable& table, TipGoal& reached,
                         Pitch pitch = Pitch::held);

}  // namespace armpanel
