// The gaps between the accesses to a card that needs real spacing (as the interface card on the
// bus does), the whole program's control screen in a real window, as a child process: none may
// be shorter than the 1 ms wait between them. Beside plain 1 ms sleeps made at the same moment,
// the anchor, each timed from its call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>

#include <sys/mman.h>

#include "backends/simcard/simulated_card.h"
#include "backends/window/real_clock.h"
#include "backends/window/window_host.h"
#include "bench/child_cpu.h"
#include "bench/child_folder.h"
#include "bench/xvfb_server.h"
#include "core/core.h"
#include "platform/card.h"

namespace armpanel {
namespace {

constexpr double kSettleS = 1.5;   // start-up and the first screen are not measured
constexpr double kMeasureS = 5.0;
constexpr std::int64_t kWaitNs = 1'000'000;

// What the child measures, in memory shared with the parent.
struct Gaps {
    std::atomic<bool> measuring;
    std::atomic<std::int64_t> gaps, short_gaps, least_ns;
    std::atomic<std::int64_t> passes, pass_sum_ns;
};
Gaps* gaps = nullptr;

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// The simulated card, but waited for as a card on the bus is; each access stamped by the real clock.
class StampedBusCard final : public CardWindow {
public:
    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) override {
        stamp();
        card_.write(segment, offset, value, now_us);
    }
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) override {
        stamp();
        return card_.read(segment, offset, now_us);
    }
    bool needs_real_spacing() const override { return true; }

private:
    void stamp() {
        const std::int64_t now = RealClock::monotonic_ns();
        if (last_ns_ != 0 && gaps->measuring) {
            const std::int64_t gap = now - last_ns_;
            ++gaps->gaps;
            if (gap < kWaitNs) ++gaps->short_gaps;
            if (gap < gaps->least_ns) gaps->least_ns = gap;
        }
        last_ns_ = now;
    }
    SimulatedCard card_;
    std::int64_t last_ns_ = 0;
};

// Times the program's passes on the way to the window host.
class PassTimingHost final : public Host {
public:
    explicit PassTimingHost(WindowHost& inner) : inner_(inner) {}
    std::int64_t now_us() override { return inner_.now_us(); }
    void delay_ms(unsigned ms) override { inner_.delay_ms(ms); }
    void poll(Poll what) override {
        inner_.poll(what);
        if (what != Poll::main_loop_pass) return;
        const std::int64_t now = RealClock::monotonic_ns();
        if (start_ns_ != 0 && gaps->measuring) {
            ++gaps->passes;
            gaps->pass_sum_ns += now - start_ns_;
        }
        start_ns_ = now;
    }
    void graphics_mode(bool on) override { inner_.graphics_mode(on); }
    [[noreturn]] void end_program(int code) override { inner_.end_program(code); }

private:
    WindowHost& inner_;
    std::int64_t start_ns_ = 0;
};

// In the child: a working folder with the pictures, the card, then the program.
void control_screen_on_the_bus() {
    enter_child_folder("gaps-");
    static StampedBusCard card;
    static WindowHost window(2);
    if (!window.error().empty()) {
        std::fprintf(stderr, "armpanel on %s: %s\n", std::getenv("DISPLAY"), window.error().c_str());
        std::_Exit(2);
    }
    static PassTimingHost host(window);
    set_card(&card);
    set_host(&host);
    armpanel::main();
}

void sleep_1ms() {
    const timespec one{0, kWaitNs};
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &one, nullptr) != 0) {
    }
}

void BM_CardGapsOnTheBus(benchmark::State& state) {
    if (bench_display().empty()) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    static void* mem = ::mmap(nullptr, sizeof(Gaps), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    gaps = new (mem) Gaps{};
    gaps->least_ns = kWaitNs * 1000;
    std::int64_t anchor_sleeps = 0, anchor_short = 0, anchor_least = kWaitNs * 1000;
    ChildCpu cpu{};
    for (auto _ : state) {
        cpu = measure_child_cpu(control_screen_on_the_bus, kSettleS, kMeasureS, [&](double) {
            gaps->measuring = true;
            for (int i = 0; i < 3; ++i) {
                const std::int64_t asked = RealClock::monotonic_ns();
                sleep_1ms();
                const std::int64_t took = RealClock::monotonic_ns() - asked;
                ++anchor_sleeps;
                anchor_short += took < kWaitNs;
                anchor_least = std::min(anchor_least, took);
            }
        });
    }
    if (!cpu.ok || gaps->gaps == 0) {
        state.SkipWithError(!cpu.ok ? cpu.error.c_str() : "no card access was measured");
        return;
    }
    state.counters["gaps"] = static_cast<double>(gaps->gaps);
    state.counters["short_gaps_pct"] = 100.0 * static_cast<double>(gaps->short_gaps) / static_cast<double>(gaps->gaps);
    state.counters["least_gap_ms"] = ms(gaps->least_ns);
    state.counters["anchor_short_pct"] = 100.0 * static_cast<double>(anchor_short) / static_cast<double>(anchor_sleeps);
    state.counters["anchor_least_ms"] = ms(anchor_least);
    state.counters["least_gap_over_anchor"] = static_cast<double>(gaps->least_ns) / static_cast<double>(anchor_least);
    if (gaps->passes > 0) {
        const double pass_ms = ms(gaps->pass_sum_ns) / static_cast<double>(gaps->passes);
        state.counters["pass_mean_ms"] = pass_ms;
        state.counters["pass_over_54ms"] = pass_ms / 54.0;
    }
}

BENCHMARK(BM_CardGapsOnTheBus)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace armpanel
