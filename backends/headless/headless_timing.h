// The headless host's virtual-time pacing: what a poll costs and how long the script waits.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr std::int64_t kIdlePollUs = 100;            // a poll that finds nothing, a mouse read
constexpr std::int64_t kKeyReadTimeoutUs = 5'000'000; // a key not read by then is left behind
constexpr std::int64_t kKeyRunOnUs = 100'000;        // the program runs on after each key
constexpr std::int64_t kMouseReadTimeoutUs = 5'000'000; // a button change not read by then is left behind
constexpr std::int64_t kArmViewStepUs = 10'000;      // the arm view follows the card this often

}  // namespace armpanel
