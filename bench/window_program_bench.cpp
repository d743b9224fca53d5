// The whole program in a real X window (a private Xvfb), as a child process: clicks on the
// control screen sent through the X test extension, and the jogs they give, timed as the
// program makes them.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include <sys/mman.h>

#include "backends/simcard/simulated_card.h"
#include "backends/window/real_clock.h"
#include "backends/window/window_host.h"
#include "bench/child_cpu.h"
#include "bench/child_folder.h"
#include "bench/xvfb_server.h"
#include "core/core.h"
#include "state/state.h"
#include "platform/card.h"

namespace armpanel {
namespace {

constexpr double kSettleS = 1.5;   // start-up and the first screen are not measured
constexpr int kScale = 2;          // a 1280 x 960 window
constexpr int kMostJogs = 1024;    // jog times kept for the click trials

// What the child measures, in memory shared with the parent.
struct Shared {
    std::atomic<bool> measuring;
    std::atomic<std::int64_t> passes, pass_sum_ns;
    std::atomic<std::int64_t> jogs, last_jog_ns;  // changes of axis 0 of the panel pose
    std::atomic<std::int64_t> jog_ns[kMostJogs];  // when each of the first jogs came
};
Shared* shared = nullptr;

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }
double num(std::int64_t n) { return static_cast<double>(n); }

// Stands between the program and the window host: times its passes and notes its jogs.
class MeasuringHost final : public Host {
public:
    explicit MeasuringHost(WindowHost& inner) : inner_(inner) {}
    std::int64_t now_us() override { return inner_.now_us(); }
    void delay_ms(unsigned ms) override {
        inner_.delay_ms(ms);
        note_jogs();
    }
    void poll(Poll what) override {
        inner_.poll(what);  // a pass begins once the host has slept to it
        if (what == Poll::main_loop_pass) {
            const std::int64_t now = RealClock::monotonic_ns();
            if (pass_start_ns_ != 0 && shared->measuring) {
                ++shared->passes;
                shared->pass_sum_ns += now - pass_start_ns_;
            }
            pass_start_ns_ = now;
        }
        note_jogs();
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
        const std::int64_t now = RealClock::monotonic_ns();
        const std::int64_t n = shared->jogs++;
        if (n < kMostJogs) shared->jog_ns[n] = now;
        shared->last_jog_ns = now;
    }

    WindowHost& inner_;
    std::int64_t pass_start_ns_ = 0;
    unsigned char last_axis0_ = 128;
};

// In the child: a working folder with the pictures, the simulated card, then the program.
void control_screen() {
    enter_child_folder("");
    static SimulatedCard card;
    card.set_speed(100.0);
    static WindowHost window(kScale);
    if (!window.error().empty()) {
        std::fprintf(stderr, "armpanel on %s: %s\n", std::getenv("DISPLAY"), window.error().c_str());
        std::_Exit(2);
    }
    static MeasuringHost host(window);
    set_card(&card);
    set_host(&host);
    armpanel::main();
}

// The private X server for the child, and fresh measurements shared with it; null without a server.
const char* start_measuring(benchmark::State& state) {
    const std::string& display = bench_display();
    if (display.empty()) {
        state.SkipWithError("Xvfb could not be started");
        return nullptr;
    }
    static void* mem = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    shared = new (mem) Shared{};
    return display.c_str();
}

// Clicks on axis 0's arrows (up and down in turn, so the axis never reaches its end) through the
// X server's test extension, in three kinds, each tried at phases spread over the pass: how many jogs each gives and how long after its last release
// the last jog came, as the worst and the mean over its trials.
struct ClickKind {
    const char* name;
    int clicks;
    int gap_ms;   // from one release to the next press
    int hold_ms;  // from a press to its release
};
constexpr ClickKind kClickKinds[] = {
    {"burst", 10, 20, 0},  // ten quick clicks 20 ms apart
    {"quick", 1, 0, 0},    // one click, press and release at once
    {"held", 1, 0, 100},   // one click held as a hand holds it
};
constexpr int kKinds = static_cast<int>(std::size(kClickKinds));
constexpr int kTrialsPerKind = 12;
constexpr double kTrialSpacingS = 0.5;  // 9.2 passes: the next trial falls at another phase
constexpr int kDownArrowLeftPx = 120;   // axis 0's down arrow from its up arrow, in the window
constexpr int kSettleMotionMs = 60;     // the pointer's move is read before the first press

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Clicks as a kind asks at the pointer's place; returns when the last release was sent.
std::int64_t click(Display* dpy, const ClickKind& kind) {
    std::int64_t released = 0;
    for (int c = 0; c < kind.clicks; ++c) {
        if (c > 0) sleep_ms(kind.gap_ms);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XFlush(dpy);
        if (kind.hold_ms > 0) sleep_ms(kind.hold_ms);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
        released = RealClock::monotonic_ns();
    }
    return released;
}

void BM_WindowClicks(benchmark::State& state) {
    const char* display = start_measuring(state);
    if (!display) return;
    Display* dpy = XOpenDisplay(display);
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!dpy || !XTestQueryExtension(dpy, &ev, &err, &major, &minor)) {
        if (dpy) XCloseDisplay(dpy);
        state.SkipWithError("no X test extension to click with");
        return;
    }
    constexpr int kTrials = kKinds * kTrialsPerKind;
    std::int64_t start_ns[kTrials + 1] = {};
    std::int64_t released_ns[kTrials] = {};
    int done = 0;
    bool placed = false;
    int up_x = 0, up_y = 0;  // axis 0's up arrow on the X screen
    ChildCpu cpu{};
    for (auto _ : state) {
        cpu = measure_child_cpu(control_screen, kSettleS, kTrials * kTrialSpacingS + 1.0, [&](double s) {
            if (!placed) {
                // axis 0's up arrow, frame (218, 214), in the window at twice the size
                placed = std::system("xdotool search --sync --name '^armpanel$' mousemove --window %1 436 428") == 0;
                if (!placed) return;
                Window root = 0, child = 0;
                int wx = 0, wy = 0;
                unsigned mask = 0;
                XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &up_x, &up_y, &wx, &wy, &mask);
                shared->measuring = true;
            }
            if (done < kTrials && s >= done * kTrialSpacingS) {
                const bool up = (done / kKinds) % 2 == 0;
                XTestFakeMotionEvent(dpy, -1, up ? up_x : up_x - kDownArrowLeftPx, up_y, CurrentTime);
                XFlush(dpy);
                sleep_ms(kSettleMotionMs);
                start_ns[done] = RealClock::monotonic_ns();
                released_ns[done] = click(dpy, kClickKinds[done % kKinds]);
                ++done;
                start_ns[done] = RealClock::monotonic_ns() + 1'000'000'000;
            }
            sleep_ms(2);
        });
    }
    XCloseDisplay(dpy);
    if (!cpu.ok || done < kTrials) {
        state.SkipWithError(!cpu.ok ? cpu.error.c_str() : "the trials did not all run");
        return;
    }
    const std::int64_t jogs = std::min<std::int64_t>(shared->jogs, kMostJogs);
    for (int k = 0; k < kKinds; ++k) {
        double jog_sum = 0, late_sum = 0, late_max = 0;
        int missed = 0;
        for (int t = k; t < kTrials; t += kKinds) {
            const std::int64_t until = t + 1 < kTrials ? start_ns[t + 1] : start_ns[kTrials];
            std::int64_t last = 0;
            for (std::int64_t j = 0; j < jogs; ++j) {
                if (shared->jog_ns[j] < start_ns[t] || shared->jog_ns[j] >= until) continue;
                ++jog_sum;
                last = shared->jog_ns[j];
            }
            if (last == 0) {
                ++missed;
                continue;
            }
            late_sum += ms(last - released_ns[t]);
            late_max = std::max(late_max, ms(last - released_ns[t]));
        }
        const std::string name = kClickKinds[k].name;
        state.counters[name + "_jogs"] = jog_sum / kTrialsPerKind;
        state.counters[name + "_missed"] = missed;
        state.counters[name + "_late_max_ms"] = late_max;
        if (missed < kTrialsPerKind) state.counters[name + "_late_mean_ms"] = late_sum / (kTrialsPerKind - missed);
    }
    if (shared->passes > 0) state.counters["pass_mean_ms"] = ms(shared->pass_sum_ns) / num(shared->passes);
}

BENCHMARK(BM_WindowClicks)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace armpanel
