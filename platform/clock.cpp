#include "platform/clock.h"

#include "platform/host.h"

namespace armpanel {

long clock() {
    // ticks = seconds * 18.2, computed exactly in integers: us * 182 / 10^7
    return static_cast<long>(host().now_us() * 182 / 10'000'000);
}

void delay(unsigned ms) { host().delay_ms(ms); }

}  // namespace armpanel
