// The tick count and the millisecond wait.
#pragma once
#include <cstdint>

namespace armpanel {

// Ticks per second of the tick count.
constexpr double kTicksPerSecond = 18.2;

// Ticks of 1/18.2 s since the host started.
long clock();
// The tick count at now_us microseconds, and the first microsecond of the tick after it: until
// then the program sees no time pass.
long tick_at(std::int64_t now_us);
std::int64_t next_tick_us(std::int64_t now_us);
// Waits at least ms milliseconds.
void delay(unsigned ms);

}  // namespace armpanel
