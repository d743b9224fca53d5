// The real clock's 1 ms waits, as one pass of the control loop makes them (54 in a row): each
// from its call (as the memory card's waits are), and aimed at its deadline in the pass's schedule.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "backends/window/real_clock.h"
#include "backends/window/wait_schedule.h"

namespace armpanel {
namespace {

constexpr int kWaitsPerPass = 54;  // 24 + 24 + 6 card waits of the control loop
constexpr int kPasses = 200;

// Passes of 54 waits, each made by `wait`, back to back as the control loop makes them.
template <typename Wait>
void time_passes(benchmark::State& state, Wait wait) {
    double sum_ms = 0;
    double max_ms = 0;
    for (auto _ : state) {
        const std::int64_t start = RealClock::monotonic_ns();
        for (int i = 0; i < kWaitsPerPass; ++i) wait();
        const double ms = static_cast<double>(RealClock::monotonic_ns() - start) / 1e6;
        sum_ms += ms;
        max_ms = std::max(max_ms, ms);
    }
    const double mean_ms = sum_ms / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = kWaitsPerPass;
    state.counters["mean_ms"] = mean_ms;
    state.counters["max_ms"] = max_ms;
    state.counters["mean_over_floor_pct"] = (mean_ms - kWaitsPerPass) / kWaitsPerPass * 100.0;
}

void BM_ControlPassWaits(benchmark::State& state) {
    RealClock clock;
    time_passes(state, [&] { clock.delay_ms(1); });
}

void BM_ControlPassDeadlineWaits(benchmark::State& state) {
    RealClock clock;
    WaitSchedule schedule;
    time_passes(state, [&] { clock.wait_until_ns(schedule.next(RealClock::monotonic_ns(), 1)); });
}
// CPU time per pass is the benchmark's own CPU column.
BENCHMARK(BM_ControlPassWaits)->Iterations(kPasses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ControlPassDeadlineWaits)->Iterations(kPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace armpanel
