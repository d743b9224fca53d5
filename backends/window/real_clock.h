// The real clock: monotonic time and waits that end as soon after their target as the system allows.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr std::int64_t kSpinMarginMinNs = 5'000;     // spin at least this long before a target
constexpr std::int64_t kSpinMarginMaxNs = 200'000;   // and never more, whatever the wake-ups did
constexpr std::int64_t kLatenessStartNs = 20'000;    // wake-up lateness assumed before any is seen
constexpr std::int64_t kLatenessCapNs = 500'000;     // one very late wake-up moves the estimate this much at most

class RealClock {
public:
    RealClock();
    // Microseconds since this clock was made.
    std::int64_t now_us() const;
    // Waits at least ms milliseconds from the call: sleeps to shortly before the end, then spins.
    void delay_ms(unsigned ms);

    // Nanoseconds on the monotonic clock.
    static std::int64_t monotonic_ns();

private:
    std::int64_t origin_ns_;
    // Running mean of how late the sleeps wake up; the spin covers it.
    std::int64_t lateness_ns_ = kLatenessStartNs;
};

}  // namespace armpanel
