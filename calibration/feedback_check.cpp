/*
 * Takes the line through the two marks' readings as the joint's expected feedback and measures the
 * others against it.
 */
#include "calibration/feedback_check.h"

#include <algorithm>
#include <cmath>

namespace armpanel {

FeedbackCheck check_feedback(const FeedbackReading& straight, const FeedbackReading& second,
                             std::span<const FeedbackReading> others) {
    FeedbackCheck c;
    const double marked = second.commanded - straight.commanded, read = second.measured - straight.measured;
    c.reversed = marked * read < 0 && std::fabs(read) >= kFeedbackToleranceDeg;
    for (const FeedbackReading& r : others) {
        // Marks at one commanded angle give no slope to divide by; off_line then stays 0.
        if (marked == 0) continue;
        // Marks 90 read as 90 and 45 read as 47: commanded 0 should read 90 + (-43)(-90)/(-45) =
        // 4.
        const double on_line = straight.measured + read * (r.commanded - straight.commanded) / marked;
        c.off_line = std::max(c.off_line, std::fabs(r.measured - on_line));
    }
    return c;
}

}  // namespace armpanel
