// The whole program in a real X window (a private Xvfb), as a child process: passes of the
// control screen timed as the program makes them, its card waits, presents, CPU, memory and
// threads, with the window still or the pointer moving over it, and the time to the first frame;
// also with the arm window open beside it.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include <sys/mman.h>

#include "apps/program_sequence/program_sequence.h"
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
constexpr int kMostJogs = 1024;                      // jog times kept for the click trials

// What the child measures, in memory shared with the parent.
struct Shared {
    std::atomic<bool> measuring;
    std::atomic<std::int64_t> first_present_ns;  // from the fork to the first frame shown
    std::atomic<std::int64_t> passes, pass_sum_ns, pass_max_ns;
    std::atomic<std::int64_t> waits, short_waits, long_waits, wait_min_ns, wait_max_ns;
    std::atomic<std::int64_t> gap_max_ns;  // the longest time between two waits of a pass
    std::atomic<std::int64_t> presents, stretched_waits;
    std::atomic<std::int64_t> arm_redraws;  // redraws of the arm window sent out whole
    std::atomic<std::int64_t> jogs, last_jog_ns;  // changes of axis 0 of the panel pose
    std::atomic<std::int64_t> jog_ns[kMostJogs];  // when each of the first jogs came
};
Shared* shared = nullptr;
std::int64_t fork_ns = 0;
const ArmWindow* arm_window = nullptr;  // in the child, when the arm window is open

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
        const std::int64_t now = RealClock::monotonic_ns();
        const std::int64_t n = shared->jogs++;
        if (n < kMostJogs) shared->jog_ns[n] = now;
        shared->last_jog_ns = now;
    }
    void note_presents() {
        note_jogs();
        const auto n = static_cast<std::int64_t>(inner_.presents());
        if (n > 0 && shared->first_present_ns == 0) shared->first_present_ns = RealClock::monotonic_ns() - fork_ns;
        shared->presents = n;
        if (arm_window) shared->arm_redraws = static_cast<std::int64_t>(arm_window->redraws());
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
    if (!std::freopen("/dev/null", "w", stdout)) std::perror("/dev/null");  // the program's text-screen messages
    static SimulatedCard card;
    card.set_speed(100.0);
    static ArmWindow arm(card, default_joint_table(), &program_sequence);  // before the host: closed by it
    static WindowHost window(kScale, arm_view ? kArmWindowSize : CompanionSize{});
    if (!window.error().empty()) {
        std::fprintf(stderr, "armpanel on %s: %s\n", std::getenv("DISPLAY"), window.error().c_str());
        std::_Exit(2);
    }
    if (arm_view) {
        if (!arm.open(window.companion_place())) std::_Exit(2);
        window.attach(&arm);
        arm_window = &arm;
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
    std::int64_t presents0 = 0, stretched0 = 0, arm_redraws0 = 0;
    for (auto _ : state) {
        fork_ns = RealClock::monotonic_ns();
        cpu = measure_child_cpu(body, kSettleS, kMeasureS, [&](double s) {
            if (!shared->measuring) {
                presents0 = shared->presents;
                arm_redraws0 = shared->arm_redraws;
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
    if (shared->arm_redraws > 0) state.counters["arm_redraws_per_s"] = num(shared->arm_redraws - arm_redraws0) / kMeasureS;
    if (shared->passes > 0) {
        state.counters["pass_mean_ms"] = ms(shared->pass_sum_ns) / num(shared->passes);
        state.counters["pass_max_ms"] = ms(shared->pass_max_ns);
        // a pass's own length: one card wait of 1 ms for each of its card accesses
        state.counters["waits_per_pass"] = num(shared->waits) / num(shared->passes);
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
        fork_ns = RealClock::monotonic_ns();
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

void BM_WindowControlScreenStill(benchmark::State& state) { run(state, control_screen, false); }
void BM_WindowControlScreenPointerMoving(benchmark::State& state) { run(state, control_screen, true); }
void BM_WindowEditScreenStill(benchmark::State& state) { run(state, edit_screen, false); }
void BM_WindowEditScreenPointerMoving(benchmark::State& state) { run(state, edit_screen, true); }
void BM_WindowControlScreenArmViewStill(benchmark::State& state) { run(state, control_screen_arm_view, false); }
void BM_WindowEditScreenArmViewStill(benchmark::State& state) { run(state, edit_screen_arm_view, false); }
// the arm follows the sweeping simulator: the arm view is drawn again and again
void BM_WindowControlScreenArmViewMoving(benchmark::State& state) { run(state, arm_following_simulator, false); }

BENCHMARK(BM_WindowClicks)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowControlScreenStill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowControlScreenPointerMoving)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowEditScreenStill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowEditScreenPointerMoving)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowControlScreenArmViewStill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowEditScreenArmViewStill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowControlScreenArmViewMoving)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace armpanel
