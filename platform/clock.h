// The tick count and the millisecond wait.
#pragma once

namespace armpanel {

// Ticks per second of the tick count.
constexpr double kTicksPerSecond = 18.2;

// Ticks of 1/18.2 s since the host started.
long clock();
// Waits at least ms milliseconds.
void delay(unsigned ms);

}  // namespace armpanel
