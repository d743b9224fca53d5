// Moves checked as the arm makes them, not only where they end: each move sampled finely along its
// way (no axis steps more than a fraction of a unit between samples), and the first point where
// it crosses a limit or a wall found to within a small part of that step.
#pragma once
#include <functional>
#include <optional>

#include "geometry/arm_guard.h"

namespace armpanel {

constexpr double kPathStepUnits = 0.25;  // most any axis moves between two samples
constexpr int kCrossingBisections = 10;  // where between two samples the crossing lies

// One move: the arm's pose `seconds` after it begins, for 0 <= seconds <= duration_s. Each axis
// moves one way only (as a paced move of a line does), so its travel bounds the sampling.
struct ArmMove {
    double duration_s = 0;
    std::function<void(double seconds, double (&axes)[kAxes])> pose_at;
};

// The straight way in joint space from one pose to another, over one second: the way a paced
// move takes when all its axes arrive together.
ArmMove straight_move(const double (&from)[kAxes], const double (&to)[kAxes]);

struct MoveCrossing {
    double at_s;              // into the move
    ArmLimit limit;
    double axes[kAxes];    // the pose there
};

// The first point where the move goes beyond a limit its start lies within (or further beyond
// one its start already lies beyond), or nothing when it stays within all the way.
std::optional<MoveCrossing> move_crossing(const ArmMove& move, const JointTable& table);

// Whether the table limits anything at all (a joint's soft limits, the floor or the box).
bool limits_anything(const JointTable& table);

}  // namespace armpanel
