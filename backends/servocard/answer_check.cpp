/*
 * Tracks the span a servo can be in and tests answers against it. good() restarts the span and
 * target() widens it, while possible() changes nothing, so the caller has to pass an accepted
 * answer to good() itself.
 */
#include "backends/servocard/answer_check.h"

#include <algorithm>
#include <cmath>

#include "backends/servocard/servo_protocol.h"

namespace armpanel {

void PositionCheck::good(double qus, std::int64_t at_us) {
    has_good_ = true;
    good_qus_ = qus;
    good_us_ = at_us;
    // on its way from here to the target it holds
    low_qus_ = has_target_ ? std::min(qus, target_qus_) : qus;
    high_qus_ = has_target_ ? std::max(qus, target_qus_) : qus;
}

void PositionCheck::target(double qus) {
    has_target_ = true;
    target_qus_ = qus;
    low_qus_ = std::min(low_qus_, qus);
    high_qus_ = std::max(high_qus_, qus);
}

bool PositionCheck::possible(double qus, std::int64_t at_us, double low_qus, double high_qus, double speed_us_per_s) const {
    const double margin = kAnswerMarginUs * kQuartersPerUs;
    if (qus < std::min(low_qus, high_qus) - margin || qus > std::max(low_qus, high_qus) + margin) return false;
    if (!has_good_) return true;
    if (qus < low_qus_ - margin || qus > high_qus_ + margin) return false;
    if (speed_us_per_s <= 0) return true;
    // An answer stamped earlier than the good one counts as no time passed. At 1000 us/s and 0.4 s
    // later the servo may have moved 1000 * 0.5 + 20 = 520 us.
    const double dt_s = std::max(0.0, static_cast<double>(at_us - good_us_) / 1e6) + kAnswerSlackS;
    return std::fabs(qus - good_qus_) <= (speed_us_per_s * dt_s + kAnswerMarginUs) * kQuartersPerUs;
}

}  // namespace armpanel
