// The whole program in a real X window (a private Xvfb), as a child process: passes of the
// control screen timed as the program makes them, its card waits, presents, CPU, memory and
// threads, with the window still or the pointer moving over it, and the time to the first frame;
// also with the arm window open beside it.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/mman.h>

#include "backends/armview/program_sequence.h"
#include "backends/simcard/simulated_card.h"
#include "backends/window/arm_window.h"
#include "backends/window/real_clock.h"
#include "backends/window/window_host.h"
#include "bench/child_cpu.h"
#include "bench/xvfb_server.h"
#include "core/core.h"
#include "state/state.h"
#include "platform/card.h"
#include "platform/keyboard.h"

namespace armpanel {
namespace {

constexpr double kSettleS = 1.5;   // start-up and the first screen are not measured
constexpr double kMeasureS = 5.0;
constexpr int kScale = 2;          // a 1280 x 960 window
constexpr int kF8Scan = 66;        // the key stroke that opens the edit screen
constexpr int kF3Scan = 61;        // the key stroke that hands the arm to the simulator
constexpr std::int64_t kSimulatorStepUs = 100'000;  // the simulator's channels move this often
constexpr double kPointerStepS = 0.005;              // the pointer moves 200 times a second
constexpr std::int64_t kLongWaitNs = 100'000;        // a wait this much over its time counts as stretched

// What the child measures, in memory shared with the parent.
struct Shared {
    std::atomic<bool> measuring;
    std::atomic<std::int64_t> first_present_ns;  // from the fork to the first frame shown
    std::atomic<std::int64_t> passes, pass_sum_ns, pass_max_ns;
    std::atomic<std::int64_t> waits, short_waits, long_waits, wait_min_ns, wait_max_ns;
    std::atomic<std::int64_t> gap_max_ns;  // the longest time between two waits of a pass
    std::atomic<std::int64_t> presents, stretched_waits;
    std::atomic<std::int64_t> jogs, last_jog_ns;  // changes of axis 0 of the panel pose
};
Shared* shared = nullptr;
std::int64_t fork_ns = 0;

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }
double num(std::int64_t n) { return static_cast<double>(n); }

void store_max(std::atomic<std::int64_t>& a, std::int64_t v) { a.store(std::max(a.load(), v)); }

// Stands between the program and the window host and times what it sees.
class MeasuringHost final : public Host {
public:
    MeasuringHost(WindowHost& inner, SimulatedCard& card, int first_scan)
        : inner_(inner), card_(card), scan_(first_scan) {}
    std::int64_t now_us() override { return inner_.now_us(); }
    void delay_ms(unsigned ms) override {
        const std::int64_t start = RealClock::monotonic_ns();
        if (delayed_ && shared->measuring) store_max(shared->gap_max_ns, start - wait_end_ns_);
        inner_.delay_ms(ms);
        wait_end_ns_ = RealClock::monotonic_ns();
        const std::int64_t took = wait_end_ns_ - start;
        if (shared->measuring) {
            store_max(shared->wait_max_ns, took);
            ++shared->waits;
            if (took < std::int64_t{ms} * 1'000'000) ++shared->short_waits;
            if (took > std::int64_t{ms} * 1'000'000 + kLongWaitNs) ++shared->long_waits;
            if (shared->wait_min_ns == 0 || took < shared->wait_min_ns) shared->wait_min_ns = took;
        }
        delayed_ = true;
        move_simulator();
        note_presents();
    }
    void poll(Poll what) override {
        if (scan_ != 0) keyboard_push(0, scan_);
        scan_ = 0;
        // the first keyboard poll after card waits starts a pass of the control screen
        if (what != Poll::mouse_read && delayed_) {
            const std::int64_t now = RealClock::monotonic_ns();
            if (pass_start_ns_ != 0 && shared->measuring) {
                ++shared->passes;
                shared->pass_sum_ns += now - pass_start_ns_;
                store_max(shared->pass_max_ns, now - pass_start_ns_);
            }
            pass_start_ns_ = now;
            delayed_ = false;
        }
        inner_.poll(what);
        note_presents();
    }
    void graphics_mode(bool on) override { inner_.graphics_mode(on); }
    [[noreturn]] void end_program(int code) override {
        inner_.end_program(code);
        std::abort();  // not reached
    }

private:
    void note_jogs() {
        if (pan.a[0] == last_axis0_) return;
        last_axis0_ = pan.a[0];
        if (!shared->measuring) return;
        ++shared->jogs;
        shared->last_jog_ns = RealClock::monotonic_ns();
    }
    void note_presents() {
        note_jogs();
        const auto n = static_cast<std::int64_t>(inner_.presents());
        if (n > 0 && shared->first_present_ns == 0) shared->first_present_ns = RealClock::monotonic_ns() - fork_ns;
        shared->presents = n;
        shared->stretched_waits = static_cast<std::int64_t>(inner_.stretched_waits());
    }
    // The simulator's channels sweep, so the readouts keep changing.
    void move_simulator() {
        const std::int64_t now = inner_.now_us();
        if (now - last_step_us_ < kSimulatorStepUs) return;
        last_step_us_ = now;
        std::uint8_t ch[kCardAxes];
        for (int a = 0; a < kCardAxes; ++a) ch[a] = static_cast<std::uint8_t>(128 + 100 * std::sin(static_cast<double>(now) / 1e6 + a));
        card_.advance(now);
        card_.set_simulator(ch);
    }

    WindowHost& inner_;
    SimulatedCard& card_;
    int scan_;
    bool delayed_ = false;
    std::int64_t pass_start_ns_ = 0;
    std::int64_t wait_end_ns_ = 0;
    unsigned char last_axis0_ = 128;
    std::int64_t last_step_us_ = 0;
};

// In the child: a working folder with the pictures, the simulated card, then the program.
void run_program(int first_scan, bool arm_view) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("armpanel-bench-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(work, ec);
    fs::copy(fs::path(ARMPANEL_SOURCE_DIR) / "assets", work,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::current_path(work, ec);
    std::freopen("/dev/null", "w", stdout);  // the program's text-screen messages
    static SimulatedCard card;
    card.set_speed(100.0);
    static ArmWindow arm(card, default_joint_table(), &program_sequence);  // before the host: closed by it
    static WindowHost window(kScale);
    if (!window.error().empty()) {
        std::fprintf(stderr, "armpanel on %s: %s\n", std::getenv("DISPLAY"), window.error().c_str());
        std::_Exit(2);
    }
    if (arm_view) {
        if (!arm.open(window.sdl_window())) std::_Exit(2);
        window.attach(&arm);
    }
    static MeasuringHost host(window, card, first_scan);
    set_card(&card);
    set_host(&host);
    armpanel::main();
}

void control_screen() { run_program(0, false); }
void edit_screen() { run_program(kF8Scan, false); }
void control_screen_arm_view() { run_program(0, true); }
void edit_screen_arm_view() { run_program(kF8Scan, true); }
void arm_following_simulator() { run_program(kF3Scan, true); }

// Moves the X pointer round a circle over the middle of the window.
class PointerMover {
public:
    explicit PointerMover(const char* display) : dpy_(XOpenDisplay(display)) {}
    ~PointerMover() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    void step(double s) {
        if (!dpy_) return;
        const int x = static_cast<int>(kBenchScreenWidth / 2 + 300 * std::cos(s * 3));
        const int y = static_cast<int>(kBenchScreenHeight / 2 + 300 * std::sin(s * 3));
        XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, x, y);
        XFlush(dpy_);
        std::this_thread::sleep_for(std::chrono::duration<double>(kPointerStepS));
    }

private:
    Display* dpy_;
};

// The private X server for the child, and fresh measurements shared with it; null without a server.
const char* start_measuring(benchmark::State& state) {
    static XvfbServer server;
    if (server.display().empty()) {
        state.SkipWithError("Xvfb could not be started");
        return nullptr;
    }
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    static void* mem = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    shared = new (mem) Shared{};
    return server.display().c_str();
}

void run(benchmark::State& state, void (*body)(), bool pointer_moves) {
    const char* display = start_measuring(state);
    if (!display) return;
    PointerMover mover(display);
    ChildCpu cpu{};
    std::int64_t presents0 = 0, stretched0 = 0;
    for (auto _ : state) {
        fork_ns = RealClock::monotonic_ns();
        cpu = measure_child_cpu(body, kSettleS, kMeasureS, [&](double s) {
            if (!shared->measuring) {
                presents0 = shared->presents;
                stretched0 = shared->stretched_waits;
                shared->measuring = true;
            }
            if (pointer_moves)
                mover.step(s);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }
    if (!cpu.ok) {
        state.SkipWithError(cpu.error.c_str());
        return;
    }
    state.counters["core_pct"] = cpu.core_percent;
    state.counters["rss_mb"] = cpu.resident_mb;
    state.counters["threads"] = cpu.threads;
    state.counters["first_frame_ms"] = ms(shared->first_present_ns);
    state.counters["presents_per_s"] = num(shared->presents - presents0) / kMeasureS;
    if (shared->passes > 0) {
        state.counters["pass_mean_ms"] = ms(shared->pass_sum_ns) / num(shared->passes);
        state.counters["pass_max_ms"] = ms(shared->pass_max_ns);
    }
    if (shared->waits > 0) {
        state.counters["wait_min_ms"] = ms(shared->wait_min_ns);
        state.counters["wait_max_ms"] = ms(shared->wait_max_ns);
        state.counters["gap_max_ms"] = ms(shared->gap_max_ns);
        state.counters["short_waits"] = num(shared->short_waits);
        state.counters["long_waits_pct"] = 100.0 * num(shared->long_waits) / num(shared->waits);
        state.counters["stretched_by_host"] = num(shared->stretched_waits - stretched0);
    }
}

// Ten clicks 20 ms apart on axis 0's up arrow (xdotool): how many jogs, and how long after the
// last release the last one came.
void BM_WindowClickBurst(benchmark::State& state) {
    if (!start_measuring(state)) return;
    std::int64_t released_ns = 0;
    bool clicked = false;
    ChildCpu cpu{};
    for (auto _ : state) {
        fork_ns = RealClock::monotonic_ns();
        cpu = measure_child_cpu(control_screen, kSettleS, 2.0, [&](double) {
            shared->measuring = true;
            if (!clicked) {
                clicked = true;
                // axis 0's up arrow, frame (218, 214), in the window at twice the size
                clicked = std::system("xdotool search --sync --name '^armpanel$' mousemove --window %1 436 428 "
                                      "sleep 0.2 click --repeat 10 --delay 20 1") == 0;
                released_ns = RealClock::monotonic_ns();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }
    if (!cpu.ok || !clicked) {
        state.SkipWithError(!cpu.ok ? cpu.error.c_str() : "xdotool could not click");
        return;
    }
    state.counters["jogs"] = num(shared->jogs);
    state.counters["last_jog_after_release_ms"] = ms(shared->last_jog_ns - released_ns);
}

void BM_WindowControlScreenStill(benchmark::State& state) { run(state, control_screen, false); }
void BM_WindowControlScreenPointerMoving(benchmark::State& state) { run(state, control_screen, true); }
void BM_WindowEditScreenStill(benchmark::State& state) { run(state, edit_screen, false); }
void BM_WindowEditScreenPointerMoving(benchmark::State& state) { run(state, edit_screen, true); }
void BM_WindowControlScreenArmViewStill(benchmark::State& state) { run(state, control_screen_arm_view, false); }
void BM_WindowEditScreenArmViewStill(benchmark::State& state) { run(state, edit_screen_arm_view, false); }
// the arm follows the sweeping simulator: the arm view is drawn again and again
void BM_WindowControlScreenArmViewMoving(benchmark::State& state) { run(state, arm_following_simulator, false); }

BENCHMARK(BM_WindowClickBurst)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowControlScreenStill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowControlScreenPointerMoving)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowEditScreenStill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowEditScreenPointerMoving)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowControlScreenArmViewStill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowEditScreenArmViewStill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowControlScreenArmViewMoving)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace armpanel
