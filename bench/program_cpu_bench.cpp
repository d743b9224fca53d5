// CPU use of the whole program in the window back end (SDL's dummy video driver), as a child
// process: on the control screen, paced by the card, and idle on the edit screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "backends/simcard/simulated_card.h"
#include "backends/window/window_host.h"
#include "bench/child_cpu.h"
#include "core/core.h"
#include "platform/card.h"
#include "platform/keyboard.h"

namespace armpanel {
namespace {

constexpr double kSettleS = 1.0;   // start-up and the first screen are not measured
constexpr double kMeasureS = 4.0;
constexpr int kF8Scan = 66;        // the key stroke that opens the edit screen

// Hands one key stroke to the program at its first poll, then is the window host.
class FirstKeyHost final : public Host {
public:
    FirstKeyHost(Host& inner, int scan) : inner_(inner), scan_(scan) {}
    std::int64_t now_us() override { return inner_.now_us(); }
    void delay_ms(unsigned ms) override { inner_.delay_ms(ms); }
    void poll(Poll what) override {
        if (scan_ != 0) keyboard_push(0, scan_);
        scan_ = 0;
        inner_.poll(what);
    }
    void graphics_mode(bool on) override { inner_.graphics_mode(on); }
    [[noreturn]] void end_program(int code) override {
        inner_.end_program(code);
        std::abort();  // not reached
    }

private:
    Host& inner_;
    int scan_;
};

// In the child: a working folder with the pictures, the simulated card, then the program.
void run_program(int first_scan) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("armpanel-bench-" + std::to_string(first_scan));
    std::error_code ec;
    fs::create_directories(work, ec);
    fs::copy(fs::path(ARMPANEL_SOURCE_DIR) / "assets", work,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::current_path(work, ec);
    std::freopen("/dev/null", "w", stdout);  // the program's text-screen messages
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);  // SDL_VIDEODRIVER=x11 measures a real window
    static SimulatedCard card;
    card.set_speed(100.0);
    static WindowHost window(1);
    if (!window.error().empty()) std::_Exit(2);
    static FirstKeyHost host(window, first_scan);
    set_card(&card);
    set_host(&host);
    armpanel::main();
}

void report(benchmark::State& state, int first_scan) {
    ChildCpu cpu{};
    for (auto _ : state) {
        cpu = first_scan ? measure_child_cpu([] { run_program(kF8Scan); }, kSettleS, kMeasureS)
                         : measure_child_cpu([] { run_program(0); }, kSettleS, kMeasureS);
    }
    if (!cpu.ok) {
        state.SkipWithError(cpu.error.c_str());
        return;
    }
    state.counters["core_pct"] = cpu.core_percent;
}

void BM_ProgramOnControlScreen(benchmark::State& state) { report(state, 0); }
void BM_ProgramIdleOnEditScreen(benchmark::State& state) { report(state, kF8Scan); }

BENCHMARK(BM_ProgramOnControlScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ProgramIdleOnEditScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace armpanel
