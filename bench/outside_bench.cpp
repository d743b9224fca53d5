// armpanel as a user runs it: started from its executable in a private Xvfb, pinned to the same
// two cores as an anchor that runs beside it at the same moment, and measured from outside:
// passes of its main loop timed by a uprobe on MainLoopPass, CPU and context switches (wake-ups)
// from /proc, resident and proportional memory, the X server's CPU beside the program's, the
// first frame by an X client watching the window from the exec on, and the latency of a key and
// a click to the readout changing on screen. Each figure is given beside its anchors' (a sleep
// loop, an idle SDL window and an idle native X client, run at the same moment), and as a ratio.
//
// ARMPANEL_BENCH_PROGRAM names another armpanel to measure (e.g. an older build);
// ARMPANEL_BENCH_CPUS the cores ("2,3"; the default: the last two this process may use).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
#include "bench/x_anchor.h"
#include "bench/x_watcher.h"
#include "bench/xvfb_server.h"
#include "backends/window/window_geometry.h"
#include "platform/frame.h"
#include "screens/layout.h"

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
constexpr double kAnchorsUpS = 0.4;       // the window anchors are mapped before the program
constexpr char kSdlAnchorTitle[] = "anchor";
constexpr int kBenchScale = 2;  // the program's windows at twice their size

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
    ::setenv("ARMPANEL_SCALE", std::to_string(kBenchScale).c_str(), 1);  // a 1280 x 960 window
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
    // Round a small circle over the arm window's view of the arm, above its teaching device;
    // false without the window.
    bool circle_over_arm(double s) {
        if (!arm_w_) {
            const Window w = find_window(dpy_, kArmWindowTitle);
            XWindowAttributes a{};
            if (!w || !XGetWindowAttributes(dpy_, w, &a)) return false;
            arm_x_ = a.x + a.width / 2;
            arm_y_ = a.y + (a.height - kTeachPanelHeight) / 2;
            arm_w_ = w;
        }
        move(arm_x_ + static_cast<int>(60 * std::cos(s * 3)), arm_y_ + static_cast<int>(60 * std::sin(s * 3)));
        return true;
    }
    // Over the teaching device's first slider in the arm window; false without one.
    bool grab_slider() { return grab_track(kArmWindowTitle); }
    // The same press and track in the idle SDL window: the drag's pointer alone, the floor.
    bool grab_in_anchor() { return grab_track(kSdlAnchorTitle); }
    void drag(double s) { move(slider_x_ + static_cast<int>(slider_w_ * (0.5 + 0.45 * std::sin(s * 2))), slider_y_); }
    void release() {
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
    }

private:
    // The button pressed in window `title` where an arm window of its size has its first slider
    // (the window shows its picture at kBenchScale, its teaching device at the bottom).
    bool grab_track(const char* title) {
        const Window w = find_window(dpy_, title);
        XWindowAttributes a{};
        if (!w || !XGetWindowAttributes(dpy_, w, &a)) return false;
        const int picture_w = a.width / kBenchScale, picture_h = a.height / kBenchScale;
        const Rect track = TeachPanelLayout{picture_h - kTeachPanelHeight, picture_w}.track(0);
        slider_x_ = a.x + track.x * kBenchScale;
        slider_w_ = track.w * kBenchScale;
        slider_y_ = a.y + (track.y + track.h / 2) * kBenchScale;
        move(slider_x_ + slider_w_ / 2, slider_y_);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XSync(dpy_, False);
        return true;
    }
    void move(int x, int y) {
        XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
        XFlush(dpy_);
    }
    Display* dpy_;
    int slider_x_ = 0, slider_y_ = 0, slider_w_ = 0;
    Window arm_w_ = 0;
    int arm_x_ = 0, arm_y_ = 0;
};

enum class Drive { still, pointer, slider, pointer_over_arm };

// The idle window anchors, mapped before the program (so that its windows lie above them):
// an SDL window with the program's own SDL settings, and a native X client.
class WindowAnchors {
public:
    WindowAnchors(const std::string& folder, const std::string& cpus)
        : sdl_({bench_folder() + "/armpanel-bench-sdl-anchor"}, folder, cpus), x_(fork_pinned(cpus, idle_x_client)) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kAnchorsUpS));
    }
    ~WindowAnchors() { kill_and_reap(x_); }
    WindowAnchors(const WindowAnchors&) = delete;
    WindowAnchors& operator=(const WindowAnchors&) = delete;
    pid_t sdl() const { return sdl_.pid(); }
    pid_t x() const { return x_; }

private:
    LaunchedProgram sdl_;
    pid_t x_;
};

// CPU in % of a core and wake-ups a second between two readings over wall_s.
double cpu_pct(const ProcStats& a, const ProcStats& b, double wall_s) { return static_cast<double>(b.cpu_ns - a.cpu_ns) / (wall_s * 1e7); }
double wakeups(const ProcStats& a, const ProcStats& b, double wall_s) { return static_cast<double>(b.switches - a.switches) / wall_s; }
double mb(long kb) { return static_cast<double>(kb) / 1024.0; }

struct Scenario {
    std::vector<std::string> args;  // after the program's name
    std::vector<KeySym> keys;       // pressed in turn before measuring
    Drive drive;
    bool passes;                    // its passes are paced by the card: 54 ms each (else by the clock's ticks)
    void (*anchor)();
    int load;                       // spinning processes on the same cores
    const char* arm_txt = nullptr;  // the working folder's arm.txt (null: none)
};

// Walls and limits round the arm's way in the slider drag (the base swung from side to side):
// every output the program writes is checked, none crosses.
constexpr char kGuardedArm[] =
    "floor 20\nbox -600 600 -600 600 -10 600\nlimit base -140 140\nlimit shoulder -95 95\nlimit elbow -125 125\n";

// The slider drag's anchor: the same press and the same moves of the pointer over the idle SDL
// window, for as long as the program's drag is measured; what the X server and that window pay.
struct DragFloor {
    bool measured = false;
    double server_cpu = 0, window_cpu = 0;
};

DragFloor drag_floor(Hand& hand, pid_t server, pid_t window) {
    if (!hand.grab_in_anchor()) return {};
    using namespace std::chrono;
    std::this_thread::sleep_for(milliseconds(500));
    const ProcStats x0 = proc_stats(server), w0 = proc_stats(window);
    const auto t0 = steady_clock::now();
    for (double s = 0; s < kMeasureS; s = duration<double>(steady_clock::now() - t0).count()) {
        hand.drag(s);
        std::this_thread::sleep_for(duration<double>(kInputStepS));
    }
    const ProcStats x1 = proc_stats(server), w1 = proc_stats(window);
    const double wall_s = duration<double>(steady_clock::now() - t0).count();
    hand.release();
    if (x0.cpu_ns < 0 || x1.cpu_ns < 0 || w1.cpu_ns < 0) return {};
    return {true, cpu_pct(x0, x1, wall_s), cpu_pct(w0, w1, wall_s)};
}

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
        const WindowAnchors windows(work.path(), cpus);
        const pid_t server = bench_server_pid();
        // the drag's floor, just before the program starts: the same drag in the idle SDL window
        DragFloor floor;
        if (sc.drive == Drive::slider) floor = drag_floor(hand, server, windows.sdl());
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), sc.args.begin(), sc.args.end());
        const bool arm_view = std::find(sc.args.begin(), sc.args.end(), "--no-arm-view") == sc.args.end();
        LaunchedProgram program(argv, work.path(), cpus, kPassSymbol, arm_view ? kArmRedrawSymbol : "");
        const pid_t anchor = fork_pinned(cpus, sc.anchor);
        using namespace std::chrono;
        std::this_thread::sleep_for(duration<double>(kSettleS - 0.5));
        for (KeySym key : sc.keys) {
            hand.key("armpanel", key);
            std::this_thread::sleep_for(milliseconds(150));
        }
        if (sc.drive == Drive::slider && !hand.grab_slider()) {
            kill_and_reap(anchor);  // no anchor or load left running on the cores
            for (pid_t l : load) kill_and_reap(l);
            state.SkipWithError("no arm window to drag a slider in");
            break;
        }
        std::this_thread::sleep_for(milliseconds(500));
        if (program.entries()) program.entries()->take();
        if (program.counted()) program.counted()->take();
        const ProcStats p0 = proc_stats(program.pid()), a0 = proc_stats(anchor), x0 = proc_stats(server);
        const ProcStats sdl0 = proc_stats(windows.sdl()), xa0 = proc_stats(windows.x());
        const int periods0 = sleep_times->count;
        const auto t0 = steady_clock::now();
        bool over_arm = true;
        for (double s = 0; s < kMeasureS; s = duration<double>(steady_clock::now() - t0).count()) {
            if (sc.drive == Drive::pointer) hand.circle(s);
            if (sc.drive == Drive::slider) hand.drag(s);
            if (sc.drive == Drive::pointer_over_arm) over_arm &= hand.circle_over_arm(s);
            std::this_thread::sleep_for(duration<double>(kInputStepS));
        }
        const ProcStats p1 = proc_stats(program.pid()), a1 = proc_stats(anchor), x1 = proc_stats(server);
        const ProcStats sdl1 = proc_stats(windows.sdl()), xa1 = proc_stats(windows.x());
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
        if (!over_arm) {
            state.SkipWithError("no arm window to move the pointer over");
            break;
        }
        const double cpu = cpu_pct(p0, p1, wall_s), anchor_cpu = cpu_pct(a0, a1, wall_s);
        state.counters["cpu_pct"] = cpu;
        state.counters["anchor_cpu_pct"] = anchor_cpu;
        state.counters["cpu_to_anchor_ratio"] = anchor_cpu > 0 ? cpu / anchor_cpu : 0;
        state.counters["wakeups_per_s"] = wakeups(p0, p1, wall_s);
        state.counters["anchor_wakeups_per_s"] = wakeups(a0, a1, wall_s);
        state.counters["sdl_anchor_cpu_pct"] = cpu_pct(sdl0, sdl1, wall_s);
        state.counters["sdl_anchor_wakeups_per_s"] = wakeups(sdl0, sdl1, wall_s);
        state.counters["x_anchor_cpu_pct"] = cpu_pct(xa0, xa1, wall_s);
        state.counters["x_anchor_wakeups_per_s"] = wakeups(xa0, xa1, wall_s);
        if (x1.cpu_ns >= 0 && x0.cpu_ns >= 0) {
            const double server_cpu = cpu_pct(x0, x1, wall_s);
            state.counters["xserver_cpu_pct"] = server_cpu;
            state.counters["with_xserver_cpu_pct"] = cpu + server_cpu;
            if (floor.measured) {
                state.counters["drag_anchor_xserver_cpu_pct"] = floor.server_cpu;
                state.counters["drag_anchor_cpu_pct"] = floor.window_cpu;
                state.counters["drag_anchor_with_xserver_cpu_pct"] = floor.server_cpu + floor.window_cpu;
                state.counters["xserver_to_drag_anchor_ratio"] = floor.server_cpu > 0 ? server_cpu / floor.server_cpu : 0;
                state.counters["with_xserver_to_drag_anchor_ratio"] =
                    floor.server_cpu + floor.window_cpu > 0 ? (cpu + server_cpu) / (floor.server_cpu + floor.window_cpu) : 0;
            }
        }
        state.counters["rss_mb"] = mb(p1.resident_kb);
        state.counters["pss_mb"] = mb(p1.proportional_kb);
        state.counters["sdl_anchor_rss_mb"] = mb(sdl1.resident_kb);
        state.counters["sdl_anchor_pss_mb"] = mb(sdl1.proportional_kb);
        state.counters["x_anchor_rss_mb"] = mb(xa1.resident_kb);
        state.counters["x_anchor_pss_mb"] = mb(xa1.proportional_kb);
        state.counters["threads"] = static_cast<double>(p1.threads);
        if (program.counted() && program.counted()->error().empty())
            state.counters["arm_redraws_per_s"] = static_cast<double>(redraws) / wall_s;
        if (program.entries() && !program.entries()->error().empty()) {
            state.SetLabel(program.entries()->error());
        } else if (program.entries()) {
            const std::vector<std::int64_t> t = program.entries()->take();
            std::vector<double> pass;
            int short_gaps = 0;
            for (std::size_t i = 1; i < t.size(); ++i) {
                pass.push_back(static_cast<double>(t[i] - t[i - 1]) / 1e6 / kPassMs);
                short_gaps += t[i] - t[i - 1] < 1'000'000;
            }
            state.counters["passes_per_s"] = static_cast<double>(pass.size()) / wall_s;
            state.counters["pass_gaps_under_1ms"] = short_gaps;
            if (sc.passes) {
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

void BM_ControlStill(benchmark::State& s) { run(s, {{"--no-arm-view"}, {}, Drive::still, true, sleep_loop, 0}); }
void BM_ControlPointerMoving(benchmark::State& s) { run(s, {{"--no-arm-view"}, {}, Drive::pointer, true, sleep_loop, 0}); }
void BM_ControlStillLoaded(benchmark::State& s) { run(s, {{"--no-arm-view"}, {}, Drive::still, true, sleep_loop, kLoadSpinners}); }
void BM_ControlPointerMovingLoaded(benchmark::State& s) {
    run(s, {{"--no-arm-view"}, {}, Drive::pointer, true, sleep_loop, kLoadSpinners});
}
void BM_EditStill(benchmark::State& s) { run(s, {{"--no-arm-view"}, {XK_F8}, Drive::still, false, poll_loop, 0}); }
// the edit screen with the pointer round a circle over the panel: its moves alone are read at the
// passes, not at every event
void BM_EditPointerMoving(benchmark::State& s) { run(s, {{"--no-arm-view"}, {XK_F8}, Drive::pointer, false, poll_loop, 0}); }
// Three lines recorded (Enter), the edit screen (F8), played in a loop (F2): a line every 0.5 s.
const std::vector<KeySym> kPlayThreeLines{XK_Return, XK_Return, XK_Return, XK_F8, XK_F2};
void BM_EditPlayback(benchmark::State& s) { run(s, {{"--no-arm-view"}, kPlayThreeLines, Drive::still, false, poll_loop, 0}); }
void BM_EditPlaybackArmView(benchmark::State& s) { run(s, {{}, kPlayThreeLines, Drive::still, false, poll_loop, 0}); }
void BM_ControlArmViewStill(benchmark::State& s) { run(s, {{}, {}, Drive::still, true, sleep_loop, 0}); }
// the pointer over the panel with the arm window open beside it, as the program starts
void BM_ControlArmViewPointerMoving(benchmark::State& s) { run(s, {{}, {}, Drive::pointer, true, sleep_loop, 0}); }
// the pointer round the arm view, the arm still: no hover mark changes
void BM_ControlPointerOverArmView(benchmark::State& s) { run(s, {{}, {}, Drive::pointer_over_arm, true, sleep_loop, 0}); }
// F3: the simulator drives the arm; a slider of the teaching device dragged to and fro
void BM_ArmMovingSliderDrag(benchmark::State& s) { run(s, {{}, {XK_F3}, Drive::slider, true, sleep_loop, 0}); }
// The same with walls and limits in arm.txt: the guard checks each output that changes.
void BM_ArmMovingSliderDragGuarded(benchmark::State& s) {
    run(s, {{}, {XK_F3}, Drive::slider, true, sleep_loop, 0, kGuardedArm});
}

// From the exec to the window's finished picture (the panel's, or the arm window's), beside a
// trivial SDL window-surface program started the same way, in turns; memory once it is up.
void first_frame(benchmark::State& state, const std::string& title) {
    const std::string* display = start_display(state);
    if (!display) return;
    const std::string cpus = bench_cpus();
    std::vector<double> frame, mapped, anchor_frame, anchor_mapped, rss, anchor_rss, pss, anchor_pss;
    int black = 0, pictures = 0;
    for (auto _ : state) {
        for (int run = 0; run < kFirstFrameRuns; ++run) {
            for (bool is_anchor : {false, true}) {
                WorkFolder work;
                const std::string path = is_anchor ? bench_folder() + "/armpanel-bench-sdl-anchor" : program_path();
                LaunchedProgram p({path}, work.path(), cpus);
                const FirstFrame f = watch_first_frame(*display, is_anchor ? kSdlAnchorTitle : title, p.exec_ns(), kFirstFrameWatchS);
                if (!f.error.empty()) {
                    state.SkipWithError(f.error.c_str());
                    return;
                }
                const ProcStats up = proc_stats(p.pid());
                (is_anchor ? anchor_frame : frame).push_back(f.finished_ms);
                (is_anchor ? anchor_mapped : mapped).push_back(f.mapped_ms);
                (is_anchor ? anchor_rss : rss).push_back(mb(up.resident_kb));
                (is_anchor ? anchor_pss : pss).push_back(mb(up.proportional_kb));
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
    state.counters["pss_mb"] = median_of(pss);
    state.counters["anchor_pss_mb"] = median_of(anchor_pss);
}
void BM_FirstFrame(benchmark::State& s) { first_frame(s, "armpanel"); }
void BM_ArmWindowFirstFrame(benchmark::State& s) { first_frame(s, kArmWindowTitle); }

// The X event of a key or a quick click (press and release at once) to the panel's readout of
// the first axis changing on screen, seen by an X client sampling that readout; the events
// alternate up and down, at times that fall anywhere in a pass. Beside 54 sleeps of 1 ms run at
// the same moment, the pass's own measure.
constexpr int kLatencyTrials = 24;
constexpr double kLatencyWatchS = 0.5;

std::uint64_t readout_hash(Display* dpy, Window w, const WindowRect& r) {
    XImage* image = XGetImage(dpy, w, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
    if (!image) return 0;
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) h = (h ^ (XGetPixel(image, x, y) & 0xFFFFFF)) * 1099511628211ull;
    XDestroyImage(image);
    return h;
}

// A frame rectangle in the window's coordinates, with the picture where the window shows it.
WindowRect on_window(const WindowRect& picture, const ScreenRect& r) {
    const auto at = [&](int v, int size, int full, int origin) { return origin + v * size / full; };
    const int x1 = at(r.x1, picture.w, kScreenWidth, picture.x), y1 = at(r.y1, picture.h, kScreenHeight, picture.y);
    return {x1, y1, at(r.x2, picture.w, kScreenWidth, picture.x) - x1, at(r.y2, picture.h, kScreenHeight, picture.y) - y1};
}

void latency(benchmark::State& state, bool click) {
    const std::string* display = start_display(state);
    if (!display) return;
    static void* mem = ::mmap(nullptr, sizeof(SleepLoopTimes), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    sleep_times = new (mem) SleepLoopTimes{};
    const std::string cpus = bench_cpus();
    Display* dpy = XOpenDisplay(display->c_str());
    if (!dpy) {
        state.SkipWithError("cannot open the display");
        return;
    }
    std::vector<double> late;
    int unseen = 0;
    double anchor_pass = 0;
    for (auto _ : state) {
        WorkFolder work;
        LaunchedProgram program({program_path(), "--no-arm-view"}, work.path(), cpus);
        const pid_t anchor = fork_pinned(cpus, sleep_loop);
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleS));
        const Window w = find_window(dpy, "armpanel");
        XWindowAttributes a{};
        if (!w || !XGetWindowAttributes(dpy, w, &a)) {
            kill_and_reap(anchor);
            state.SkipWithError("no armpanel window");
            break;
        }
        const WindowRect picture = letterbox_picture(a.width, a.height, kScreenWidth, kScreenHeight);
        const WindowRect readout = on_window(picture, axis_readout(0, 0));
        XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
        const int periods0 = sleep_times->count;
        for (int trial = 0; trial < kLatencyTrials; ++trial) {
            const bool up = trial % 2 == 0;
            const std::uint64_t before = readout_hash(dpy, w, readout);
            const std::int64_t sent = RealClock::monotonic_ns();
            if (click) {
                const WindowRect b = on_window(picture, control_arrow(up ? 0 : 1));
                int rx = 0, ry = 0;
                Window child = 0;
                XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), b.x + b.w / 2, b.y + b.h / 2, &rx, &ry, &child);
                XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
                XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
                XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            } else {
                const KeyCode code = XKeysymToKeycode(dpy, up ? XK_0 : XK_p);
                XTestFakeKeyEvent(dpy, code, True, CurrentTime);
                XTestFakeKeyEvent(dpy, code, False, CurrentTime);
            }
            XSync(dpy, False);
            bool seen = false;
            for (std::int64_t now = sent; now - sent < static_cast<std::int64_t>(kLatencyWatchS * 1e9); now = RealClock::monotonic_ns()) {
                if (readout_hash(dpy, w, readout) != before) {
                    late.push_back(static_cast<double>(RealClock::monotonic_ns() - sent) / 1e6);
                    seen = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(kWatchPeriodUs));
            }
            unseen += !seen;
            // the next event some way into another pass
            std::this_thread::sleep_for(std::chrono::milliseconds(150 + 17 * (trial % 5)));
        }
        const int periods1 = std::min<int>(sleep_times->count, kAnchorPeriods);
        kill_and_reap(anchor);
        std::vector<double> period;
        for (int k = periods0 + 1; k < periods1; ++k) period.push_back(static_cast<double>(sleep_times->end_ns[k] - sleep_times->end_ns[k - 1]) / 1e6);
        anchor_pass = median_of(period);
    }
    XCloseDisplay(dpy);
    state.counters["latency_ms"] = median_of(late);
    state.counters["latency_p10_ms"] = median_of(late, 0.1);
    state.counters["latency_p90_ms"] = median_of(late, 0.9);
    state.counters["anchor_54_sleeps_ms"] = anchor_pass;
    state.counters["latency_to_anchor_ratio"] = anchor_pass > 0 ? median_of(late) / anchor_pass : 0;
    state.counters["unseen"] = unseen;
}
void BM_KeyLatency(benchmark::State& s) { latency(s, false); }
void BM_ClickLatency(benchmark::State& s) { latency(s, true); }

#define OUTSIDE(name) BENCHMARK(name)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()
OUTSIDE(BM_FirstFrame);
OUTSIDE(BM_ArmWindowFirstFrame);
OUTSIDE(BM_KeyLatency);
OUTSIDE(BM_ClickLatency);
OUTSIDE(BM_ControlStill);
OUTSIDE(BM_ControlPointerMoving);
OUTSIDE(BM_ControlStillLoaded);
OUTSIDE(BM_ControlPointerMovingLoaded);
OUTSIDE(BM_EditStill);
OUTSIDE(BM_EditPointerMoving);
OUTSIDE(BM_EditPlayback);
OUTSIDE(BM_EditPlaybackArmView);
OUTSIDE(BM_ControlArmViewStill);
OUTSIDE(BM_ControlArmViewPointerMoving);
OUTSIDE(BM_ControlPointerOverArmView);
OUTSIDE(BM_ArmMovingSliderDrag);
OUTSIDE(BM_ArmMovingSliderDragGuarded);

}  // namespace
}  // namespace armpanel
