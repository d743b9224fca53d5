// What a joint's feedback says of its calibration, where the joint has one (a potentiometer, the
// simulated arm): each reading pairs the angle the calibration gives the pulse commanded with the
// angle the feedback reads there. A joint whose readings fall where its marks rise turns the other
// way from them; readings off the straight line through the readings at its two marks (straight
// and the second angle) show a joint that does not turn evenly with its pulse.
#pragma once
#include <span>

namespace armpanel {

constexpr double kFeedbackToleranceDeg = 3.0;  // readings this far off their line are let pass

struct FeedbackReading {
    double commanded;  // the angle the calibration gives the pulse (the gripper: mm)
    double measured;   // the angle the feedback reads
};

struct FeedbackCheck {
    bool reversed = false;   // the readings move against the marks
    double off_line = 0;     // the farthest a further reading lies off the marks' line
};

// `straight` and `second` read at the two marks, `others` anywhere else (the ends, a test move).
FeedbackCheck check_feedback(const FeedbackReading& straight, const FeedbackReading& second,
                             std::span<const FeedbackReading> others);

}  // namespace armpanel
