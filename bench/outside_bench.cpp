// armpanel as a user runs it: started from its executable in a private Xvfb, pinned to the same
// two cores as an anchor that runs beside it at the same moment, and measured from outside:
// passes of its main loop timed by a uprobe on MainLoopPass, CPU and context switches (wake-ups)
// from /proc, resident memory, and the first frame by an X client watching the window from the
// exec on. Each figure is given beside its anchor's, and as a ratio.
//
// ARMPANEL_BENCH_PROGRAM names another armpanel to measure (e.g. an older build);
// ARMPANEL_BENCH_CPUS the cores ("2,3"; the default: the last two this process may use).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include "armview/arm_view_model.h"
#include "backends/window/arm_window.h"
#include "backends/window/real_clock.h"
#include "bench/launched_program.h"
#include "bench/proc_stats.h"
#include "bench/x_watcher.h"
#include "bench/xvfb_server.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

constexpr char kPassSymbol[] = "_ZN8armpanel12MainLoopPassEv";
constexpr char kArmRedrawSymbol[] = "_ZN8armpanel9ArmWindow12begin_redrawEv";  // a redraw of the arm window begins
constexpr double kPassMs = 54.0;          // 54 card waits of 1 ms
constexpr int kPassWaits = 54;
constexpr double kSettleS = 1.5;          // start-up and the first screen are not measured
constexpr double kMeasureS = 5.0;
constexpr double kFirstFrameWatchS = 1.5;
constexpr int kFirstFrameRuns = 5;
constexpr int kLoadSpinners = 2;          // a build on the two cores
constexpr double kInputStepS = 0.005;     // the pointer or the drag moves 200 times a second
constexpr int kAnchorPeriods = 4096;

// What the 1 ms sleep loop anchor records: when each run of 54 sleeps ended.
struct SleepLoopTimes {
    std::atomic<int> count;
    std::int64_t end_ns[kAnchorPeriods];
};
SleepLoopTimes* sleep_times = nullptr;

void sleep_loop() {
    const timespec ms{0, 1'000'000};
    for (int n = 0;; ++n) {
        ::clock_nanosleep(CLOCK_MONOTONIC, 0, &ms, nullptr);
        if (n % kPassWaits != kPassWaits - 1) continue;
        const int k = sleep_times->count.load();
        if (k < kAnchorPeriods) sleep_times->end_ns[k] = RealClock::monotonic_ns();
        sleep_times->count = k + 1;
    }
}
void poll_loop() {
    for (;;) ::poll(nullptr, 0, 5);
}
void spin() {
    volatile unsigned long n = 0;
    for (;;) n = n + 1;
}

std::string bench_folder() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

std::string program_path() {
    const char* other = std::getenv("ARMPANEL_BENCH_PROGRAM");
    return other && *other ? other : bench_folder() + "/armpanel";
}

// The last two cores this process may run on.
std::string bench_cpus() {
    if (const char* c = std::getenv("ARMPANEL_BENCH_CPUS"); c && *c) return c;
    cpu_set_t set;
    CPU_ZERO(&set);
    ::sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(static_cast<unsigned>(c), &set)) cpus.push_back(c);
    if (cpus.size() < 2) return {};
    return std::to_string(cpus[cpus.size() - 2]) + "," + std::to_string(cpus.back());
}

// A scratch working folder holding the shipped pictures and backgrounds.
class WorkFolder {
public:
    WorkFolder() {
        path_ = fs::temp_directory_path() / ("armpanel-outside-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        std::error_code ec;
        fs::create_directories(path_, ec);
        fs::copy(fs::path(ARMPANEL_SOURCE_DIR) / "assets", path_, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
    static inline int count_ = 0;
};

const std::string* start_display(benchmark::State& state) {
    const std::string& display = bench_display();
    if (display.empty()) {
        state.SkipWithError("Xvfb could not be started");
        return nullptr;
    }
    ::setenv("ARMPANEL_SCALE", "2", 1);  // a 1280 x 960 window
    return &display;
}

double median_of(std::vector<double> v, double q = 0.5) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// The X test extension's hand: keys to the panel, the pointer round a circle, a slider dragged.
class Hand {
public:
    explicit Hand(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
    ~Hand() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    bool ok() const { return dpy_ != nullptr; }
    void key(const char* window, KeySym sym) {
        const Window w = find_window(dpy_, window);
        if (w) XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
        XSync(dpy_, False);
    }
    void circle(double s) {
        move(static_cast<int>(kBenchScreenWidth / 3 + 300 * std::cos(s * 3)), static_cast<int>(kBenchScreenHeight / 2 + 300 * std::sin(s * 3)));
    }
    // Over the teaching device's first slider in the arm window; false without one.
    bool grab_slider() {
        const Window w = find_window(dpy_, kArmWindowTitle);
        XWindowAttributes a{};
        if (!w || !XGetWindowAttributes(dpy_, w, &a)) return false;
        const Rect track = TeachPanelLayout{kArmWindowHeight - kTeachPanelHeight, kArmWindowWidth}.track(0);
        slider_x_ = a.x + track.x;
        slider_w_ = track.w;
        slider_y_ = a.y + track.y + track.h / 2;
        move(slider_x_ + slider_w_ / 2, slider_y_);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XSync(dpy_, False);
        return true;
    }
    void drag(double s) { move(slider_x_ + static_cast<int>(slider_w_ * (0.5 + 0.45 * std::sin(s * 2))), slider_y_); }
    void release() {
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
    }

private:
    void move(int x, int y) {
        XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
        XFlush(dpy_);
    }
    Display* dpy_;
    int slider_x_ = 0, slider_y_ = 0, slider_w_ = 0;
};

enum class Drive { still, pointer, slider };

struct Scenario {
    std::vector<std::string> args;  // after the program's name
    KeySym key;                     // pressed once before measuring (0: none)
    Drive drive;
    bool passes;                    // its passes are paced by the card: 54 ms each
    void (*anchor)();
    int load;                       // spinning processes on the same cores
    const char* arm_txt = nullptr;  // the working folder's arm.txt (null: none)
};

// Walls and limits round the arm's way in the slider drag (the base swung from side to side):
// every output the program writes is checked, none crosses.
constexpr char kGuardedArm[] =
    "floor 20\nbox -600 600 -600 600 -10 600\nlimit base -140 140\nlimit shoulder -95 95\nlimit elbow -125 125\n";

void run(benchmark::State& state, const Scenario& sc) {
    const std::string* display = start_display(state);
    if (!display) return;
    static void* mem = ::mmap(nullptr, sizeof(SleepLoopTimes), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    sleep_times = new (mem) SleepLoopTimes{};
    const std::string cpus = bench_cpus();
    Hand hand(*display);
    if (!hand.ok()) {
        state.SkipWithError("cannot open the display");
        return;
    }
    for (auto _ : state) {
        WorkFolder work;
        if (sc.arm_txt) std::ofstream(work.path() + "/arm.txt") << sc.arm_txt;
        std::vector<pid_t> load;
        for (int i = 0; i < sc.load; ++i) load.push_back(fork_pinned(cpus, spin));
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), sc.args.begin(), sc.args.end());
        const bool arm_view = std::find(sc.args.begin(), sc.args.end(), "--no-arm-view") == sc.args.end();
        LaunchedProgram program(argv, work.path(), cpus, sc.passes ? kPassSymbol : "", arm_view ? kArmRedrawSymbol : "");
        const pid_t anchor = fork_pinned(cpus, sc.anchor);
        using namespace std::chrono;
        std::this_thread::sleep_for(duration<double>(kSettleS - 0.5));
        if (sc.key) hand.key("armpanel", sc.key);
        if (sc.drive == Drive::slider && !hand.grab_slider()) {
            state.SkipWithError("no arm window to drag a slider in");
            break;
        }
        std::this_thread::sleep_for(milliseconds(500));
        if (program.entries()) program.entries()->take();
        if (program.counted()) program.counted()->take();
        const ProcStats p0 = proc_stats(program.pid()), a0 = proc_stats(anchor);
        const int periods0 = sleep_times->count;
        const auto t0 = steady_clock::now();
        for (double s = 0; s < kMeasureS; s = duration<double>(steady_clock::now() - t0).count()) {
            if (sc.drive == Drive::pointer) hand.circle(s);
            if (sc.drive == Drive::slider) hand.drag(s);
            std::this_thread::sleep_for(duration<double>(kInputStepS));
        }
        const ProcStats p1 = proc_stats(program.pid()), a1 = proc_stats(anchor);
        const int periods1 = std::min<int>(sleep_times->count, kAnchorPeriods);
        const double wall_s = duration<double>(steady_clock::now() - t0).count();
        const std::size_t redraws = program.counted() ? program.counted()->take().size() : 0;
        if (sc.drive == Drive::slider) hand.release();
        kill_and_reap(anchor);
        for (pid_t l : load) kill_and_reap(l);
        if (p1.cpu_ns < 0) {
            state.SkipWithError("the program ended while it was measured");
            break;
        }
        state.counters["cpu_pct"] = static_cast<double>(p1.cpu_ns - p0.cpu_ns) / (wall_s * 1e7);
        state.counters["anchor_cpu_pct"] = static_cast<double>(a1.cpu_ns - a0.cpu_ns) / (wall_s * 1e7);
        state.counters["wakeups_per_s"] = static_cast<double>(p1.switches - p0.switches) / wall_s;
        state.counters["anchor_wakeups_per_s"] = static_cast<double>(a1.switches - a0.switches) / wall_s;
        state.counters["rss_mb"] = static_cast<double>(p1.resident_kb) / 1024.0;
        state.counters["threads"] = static_cast<double>(p1.threads);
        if (program.counted() && program.counted()->error().empty())
            state.counters["arm_redraws_per_s"] = static_cast<double>(redraws) / wall_s;
        if (sc.passes && program.entries()) {
            if (!program.entries()->error().empty()) {
                state.SetLabel(program.entries()->error());
            } else {
                const std::vector<std::int64_t> t = program.entries()->take();
                std::vector<double> pass;
                for (std::size_t i = 1; i < t.size(); ++i) pass.push_back(static_cast<double>(t[i] - t[i - 1]) / 1e6 / kPassMs);
                state.counters["passes"] = static_cast<double>(pass.size());
                state.counters["pass_ms"] = median_of(pass) * kPassMs;
                state.counters["pass_ratio"] = median_of(pass);
                state.counters["pass_p10_ratio"] = median_of(pass, 0.1);
                state.counters["pass_p90_ratio"] = median_of(pass, 0.9);
            }
        }
        if (sc.anchor == sleep_loop && periods1 - periods0 > 1) {
            std::vector<double> period;
            for (int k = periods0 + 1; k < periods1; ++k)
                period.push_back(static_cast<double>(sleep_times->end_ns[k] - sleep_times->end_ns[k - 1]) / 1e6 / kPassMs);
            state.counters["anchor_54_sleeps_ratio"] = median_of(period);
        }
    }
}

void BM_ControlStill(benchmark::State& s) { run(s, {{"--no-arm-view"}, 0, Drive::still, true, sleep_loop, 0}); }
void BM_ControlPointerMoving(benchmark::State& s) { run(s, {{"--no-arm-view"}, 0, Drive::pointer, true, sleep_loop, 0}); }
void BM_ControlStillLoaded(benchmark::State& s) { run(s, {{"--no-arm-view"}, 0, Drive::still, true, sleep_loop, kLoadSpinners}); }
void BM_ControlPointerMovingLoaded(benchmark::State& s) {
    run(s, {{"--no-arm-view"}, 0, Drive::pointer, true, sleep_loop, kLoadSpinners});
}
void BM_EditStill(benchmark::State& s) { run(s, {{"--no-arm-view"}, XK_F8, Drive::still, false, poll_loop, 0}); }
void BM_ControlArmViewStill(benchmark::State& s) { run(s, {{}, 0, Drive::still, true, sleep_loop, 0}); }
// the pointer over the panel with the arm window open beside it, as the program starts
void BM_ControlArmViewPointerMoving(benchmark::State& s) { run(s, {{}, 0, Drive::pointer, true, sleep_loop, 0}); }
// F3: the simulator drives the arm; a slider of the teaching device dragged to and fro
void BM_ArmMovingSliderDrag(benchmark::State& s) { run(s, {{}, XK_F3, Drive::slider, true, sleep_loop, 0}); }
// The same with walls and limits in arm.txt: the guard checks each output that changes.
void BM_ArmMovingSliderDragGuarded(benchmark::State& s) {
    run(s, {{}, XK_F3, Drive::slider, true, sleep_loop, 0, kGuardedArm});
}

// From the exec to the finished control screen, beside a trivial SDL window-surface program
// started the same way, in turns.
void BM_FirstFrame(benchmark::State& state) {
    const std::string* display = start_display(state);
    if (!display) return;
    const std::string cpus = bench_cpus();
    std::vector<double> frame, mapped, anchor_frame, anchor_mapped, rss, anchor_rss;
    int black = 0, pictures = 0;
    for (auto _ : state) {
        for (int run = 0; run < kFirstFrameRuns; ++run) {
            for (bool is_anchor : {false, true}) {
                WorkFolder work;
                const std::string path = is_anchor ? bench_folder() + "/armpanel-bench-sdl-anchor" : program_path();
                LaunchedProgram p({path}, work.path(), cpus);
                const FirstFrame f = watch_first_frame(*display, is_anchor ? "anchor" : "armpanel", p.exec_ns(), kFirstFrameWatchS);
                if (!f.error.empty()) {
                    state.SkipWithError(f.error.c_str());
                    return;
                }
                const double kb = static_cast<double>(proc_stats(p.pid()).resident_kb);
                (is_anchor ? anchor_frame : frame).push_back(f.finished_ms);
                (is_anchor ? anchor_mapped : mapped).push_back(f.mapped_ms);
                (is_anchor ? anchor_rss : rss).push_back(kb / 1024.0);
                if (!is_anchor) {
                    black += f.black_seen;
                    pictures = std::max(pictures, f.pictures_before);
                }
            }
        }
    }
    state.counters["first_frame_ms"] = median_of(frame);
    state.counters["mapped_ms"] = median_of(mapped);
    state.counters["anchor_first_frame_ms"] = median_of(anchor_frame);
    state.counters["anchor_mapped_ms"] = median_of(anchor_mapped);
    state.counters["first_frame_ratio"] = median_of(frame) / median_of(anchor_frame);
    state.counters["runs_showing_black"] = black;
    state.counters["pictures_before_most"] = pictures;
    state.counters["rss_mb"] = median_of(rss);
    state.counters["anchor_rss_mb"] = median_of(anchor_rss);
}

#define OUTSIDE(name) BENCHMARK(name)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()
OUTSIDE(BM_FirstFrame);
OUTSIDE(BM_ControlStill);
OUTSIDE(BM_ControlPointerMoving);
OUTSIDE(BM_ControlStillLoaded);
OUTSIDE(BM_ControlPointerMovingLoaded);
OUTSIDE(BM_EditStill);
OUTSIDE(BM_ControlArmViewStill);
OUTSIDE(BM_ControlArmViewPointerMoving);
OUTSIDE(BM_ArmMovingSliderDrag);
OUTSIDE(BM_ArmMovingSliderDragGuarded);

}  // namespace
}  // namespace armpanel
