/*
 * Converts the host's microsecond time into ticks and back, and passes waits on to the host.
 */
#include "platform/clock.h"

#include "platform/host.h"

namespace armpanel {

namespace {
// ticks = seconds * 18.2, computed exactly in integers: us * 182 / 10^7
constexpr std::int64_t kTicksPerUnit = 182;
constexpr std::int64_t kUsPerUnit = 10'000'000;
}  // namespace

long tick_at(std::int64_t now_us) { return static_cast<long>(now_us * kTicksPerUnit / kUsPerUnit); }

std::int64_t next_tick_us(std::int64_t now_us) {
    const std::int64_t next = tick_at(now_us) + 1;
    // Rounds up, so tick_at of the result is already next: tick 1 begins at 54946 us, as 54945 *
    // 182 is only 9999990.
    return (next * kUsPerUnit + kTicksPerUnit - 1) / kTicksPerUnit;
}

long clock() { return tick_at(host().now_us()); }

void delay(unsigned ms) { host().delay_ms(ms); }

}  // namespace armpanel
