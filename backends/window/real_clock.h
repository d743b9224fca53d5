// The real clock: monotonic time and waits that end as soon after their target as the system allows.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr std::int64_t kSpinMarginMinNs = 2'000;     // wake at least this long before a target
constexpr std::int64_t kSpinMarginMaxNs = 200'000;   // and never more, whatever the wake-ups did
constexpr std::int64_t kLatenessStartNs = 20'000;    // wake-up lateness assumed before any is seen
// The estimate follows the wake-up lateness that one sleep in ten stays under: it moves up this
// much after a later wake-up and kLatenessStepsDown times as much down after an earlier one.
constexpr std::int64_t kLatenessStepNs = 250;
constexpr std::int64_t kLatenessStepsDown = 9;

class RealClock {
public:
    RealClock();
    // Microseconds since this clock was made.
    std::int64_t now_us() const;
    // A moment on the monotonic clock as this clock's microseconds, and back.
    std::int64_t to_us(std::int64_t monotonic_ns) const { return (monotonic_ns - origin_ns_) / 1000; }
    std::int64_t to_ns(std::int64_t us) const { return origin_ns_ + us * 1000; }
    // Waits at least ms milliseconds from the call: sleeps to shortly before the end, then spins.
    void delay_ms(unsigned ms) { wait_until_ns(monotonic_ns() + std::int64_t{ms} * 1'000'000); }
    // Waits until the monotonic clock reaches target_ns, the same way.
    void wait_until_ns(std::int64_t target_ns);

    // Nanoseconds on the monotonic clock.
    static std::int64_t monotonic_ns();
    // Sleeps until the monotonic clock reaches target_ns, as the system wakes it (no spinning).
    static void sleep_until_ns(std::int64_t target_ns);

private:
    std::int64_t origin_ns_;
    // How late the sleeps wake up, low in its spread (a rare very late one does not move it far):
    // sleeps end that much early, so one in ten spins a little and the rest end a little late.
    std::int64_t lateness_ns_ = kLatenessStartNs;
};

}  // namespace armpanel
