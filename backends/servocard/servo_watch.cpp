#include "backends/servocard/servo_watch.h"

namespace armpanel {

std::vector<int> ServoWatch::due(std::int64_t now_us, const bool (&moving)[kAxes]) {
    if (now_us < next_us_) return {};
    next_us_ = now_us + kWatchPeriodUs;
    if (now_us - program_asked_us_ < kWatchPeriodUs) return {};
    std::vector<int> axes;
    for (int a = 0; a < kAxes; ++a)
        if (moving[a]) axes.push_back(a);
    // one resting servo a period: a servo switched off is found within kAxes periods at worst
    for (int k = 0; k < kAxes; ++k) {
        const int a = (turn_ + k) % kAxes;
        if (moving[a]) continue;
        axes.push_back(a);
        turn_ = (a + 1) % kAxes;
        break;
    }
    return axes;
}

}  // namespace armpanel
