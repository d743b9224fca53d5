#include "backends/window/real_clock.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <sys/prctl.h>

namespace armpanel {

RealClock::RealClock() : origin_ns_(monotonic_ns()) {
    // Sleeps end on time instead of up to 50 us late.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

std::int64_t RealClock::monotonic_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

std::int64_t RealClock::now_us() const { return to_us(monotonic_ns()); }

void RealClock::sleep_until_ns(std::int64_t target) {
    const timespec at{static_cast<std::time_t>(target / 1'000'000'000), static_cast<long>(target % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        // interrupted by a signal: sleep again to the same deadline
    }
}

void RealClock::wait_until_ns(std::int64_t target) {
    // Wake early by what the sleeps usually oversleep; spin the rest.
    const std::int64_t wake = target - lateness_ns_;
    if (wake > monotonic_ns()) {
        sleep_until_ns(wake);
        const std::int64_t late = monotonic_ns() - wake;
        lateness_ns_ = std::clamp(lateness_ns_ + (late > lateness_ns_ ? kLatenessStepNs : -kLatenessStepsDown * kLatenessStepNs),
                                  kSpinMarginMinNs, kSpinMarginMaxNs);
    }
    while (monotonic_ns() < target) {
    }
}

}  // namespace armpanel
