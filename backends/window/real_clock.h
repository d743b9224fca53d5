// The real clock: monotonic time and waits that end as soon after their target as the system allows.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr std::int64_t kSpinMarginMinNs = 2'000;     // wake at least this long before a target
constexpr std::int64_t kSpinMarginMaxNs = 200'000;   // and never more, whatever the wake-ups did
constexpr std::int64_t kLatenessStartNs = 20'000;    // wake-up lateness assumed before any is seen
constexpr std::int64_t kLatenessStepNs = 500;        // the estimate moves this much a sleep toward the median

class RealClock {
public:
    RealClock();
    // Microseconds since this clock was made.
    std::int64_t now_us() const;
    // Waits at least ms milliseconds from the call: sleeps to shortly before the end, then spins.
    void delay_ms(unsigned ms) { wait_until_ns(monotonic_ns() + std::int64_t{ms} * 1'000'000); }
    // Waits until the monotonic clock reaches target_ns, the same way.
    void wait_until_ns(std::int64_t target_ns);

    // Nanoseconds on the monotonic clock.
    static std::int64_t monotonic_ns();

private:
    std::int64_t origin_ns_;
    // The median of how late the sleeps wake up (a rare very late one does not move it far):
    // sleeps end that much early, so about half of them spin a little and half end a little late.
    std::int64_t lateness_ns_ = kLatenessStartNs;
};

}  // namespace armpanel
