// What the card asks of its own accord, so that a fault shows on every screen, also where the
// program reads nothing (the edit screen, a dialog, the pause): the positions of the servos,
// every servo on its way to a target and one resting servo in turn, once a period. A period in
// which the program's own questions read the positions asks none of its own. (The error
// register's once a second is the card's own check, at every access and every tick.)
#pragma once
#include <cstdint>
#include <vector>

#include "backends/servocard/servo_map.h"

namespace armpanel {

constexpr std::int64_t kWatchPeriodUs = 1'000'000;

class ServoWatch {
public:
    // The program's own questions read the positions at now_us.
    void program_asked(std::int64_t now_us) { program_asked_us_ = now_us; }
    // The axes whose positions to ask at now_us (empty: none due): every one `moving`, and of the
    // others one in turn.
    std::vector<int> due(std::int64_t now_us, const bool (&moving)[kAxes]);

private:
    std::int64_t next_us_ = 0;
    std::int64_t program_asked_us_ = -kWatchPeriodUs;
    int turn_ = 0;
};

}  // namespace armpanel
