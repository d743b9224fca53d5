#include "calibration/feedback_check.h"

#include <algorithm>
#include <cmath>

namespace armpanel {

FeedbackCheck check_feedback(const FeedbackReading& straight, const FeedbackReading& second,
                             std::span<const FeedbackReading> others) {
    FeedbackCheck c;
    const double marked = second.commanded - straight.commanded, read = second.measured - straight.measured;
    c.reversed = marked * read < 0 && std::fabs(read) >= kFeedbackToleranceDeg;
    c.off_marks = std::max(std::fabs(straight.measured - straight.commanded), std::fabs(second.measured - second.commanded));
    for (const FeedbackReading& r : others) {
        c.off_marks = std::max(c.off_marks, std::fabs(r.measured - r.commanded));
        if (marked == 0) continue;
        const double on_line = straight.measured + read * (r.commanded - straight.commanded) / marked;
        c.off_line = std::max(c.off_line, std::fabs(r.measured - on_line));
    }
    return c;
}

}  // namespace armpanel
