// The servo-controller card against an emulated controller on a pseudo-terminal, on the real
// clock, measured where a user would see it: the bytes on the line of an idle control-screen
// pass and its length at the line's rate (beside the same pass on the simulated card and the
// pass's waits alone), how far apart three servos of one playback
// line arrive, and how long a jog takes to reach the line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "arm/pos.h"
#include "backends/servocard/serial_port.h"
#include "backends/servocard/servo_card.h"
#include "backends/simcard/simulated_card.h"
#include "backends/window/real_clock.h"
#include "bench/bench_program.h"
#include "core/core.h"
#include "platform/card.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/way_out.h"
#include "state/state.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

constexpr int kPasses = 100;  // of each card

// The real clock and nothing else: no input arrives.
class RealTimeHost final : public Host {
public:
    std::int64_t now_us() override { return clock_.now_us(); }
    void delay_ms(unsigned ms) override { clock_.delay_ms(ms); }
    void sleep_until_us(std::int64_t us) { RealClock::sleep_until_ns(clock_.to_ns(us)); }
    void poll(Poll) override {}
    [[noreturn]] void end_program(int) override { std::abort(); }

private:
    RealClock clock_;
};

// A card that adds up the time spent in its accesses: the serial exchanges, without the waits
// between them, which are the same on every card and carry most of the machine's noise.
class TimedCard final : public CardWindow {
public:
    explicit TimedCard(CardWindow& inner) : inner_(inner) {}
    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) override {
        const std::int64_t start = RealClock::monotonic_ns();
        inner_.write(segment, offset, value, now_us);
        inside_ns_ += RealClock::monotonic_ns() - start;
    }
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) override {
        const std::int64_t start = RealClock::monotonic_ns();
        const std::uint8_t v = inner_.read(segment, offset, now_us);
        inside_ns_ += RealClock::monotonic_ns() - start;
        return v;
    }
    double inside_ms() const { return static_cast<double>(inside_ns_) / 1e6; }

private:
    CardWindow& inner_;
    std::int64_t inside_ns_ = 0;
};

// A serial port that notes when each send left for the line.
class StampedPort final : public SerialLink {
public:
    StampedPort(const std::string& device, int baud) : port_(device, baud) {}
    bool open(std::string& error) override { return port_.open(error); }
    void close() override { port_.close(); }
    void set_baud(int baud) override { port_.set_baud(baud); }
    bool send(const std::uint8_t* data, std::size_t n) override {
        last_send_ns_ = RealClock::monotonic_ns();
        return port_.send(data, n);
    }
    long receive(std::uint8_t* data, std::size_t n, unsigned wait_ms) override { return port_.receive(data, n, wait_ms); }
    void discard_input() override { port_.discard_input(); }
    std::int64_t last_send_ns() const { return last_send_ns_; }

private:
    SerialPort port_;
    std::int64_t last_send_ns_ = 0;
};

double timed_pass(CardWindow& card) {
    set_card(&card);
    const std::int64_t start = RealClock::monotonic_ns();
    MainLoopPass();
    return static_cast<double>(RealClock::monotonic_ns() - start) / 1e6;
}

ServoProtocol protocol_of(const benchmark::State& state) {
    return kAllServoProtocols[static_cast<std::size_t>(state.range(0))];
}

// The map the benchmarks drive: the defaults, at the given rate.
ServoMap bench_map(int baud = kDefaultBaud) {
    ServoMap map = default_servo_map();
    map.baud = baud;
    map.baud_set = true;
    return map;
}

// An emulated controller of the benchmark's protocol on a pseudo-terminal at the map's rate, every
// servo driven at 1500 us from power-on, and the card over it, started at the host's time. Paced,
// the pseudo-terminal gives each byte its time on the line at that rate.
struct BenchController {
    BenchController(const benchmark::State& state, Host& host, const ServoMap& map = bench_map(), bool paced = false)
        : emulator(make_emulator(protocol_of(state))), pty(prepared(*emulator, map.baud), paced),
          port(pty.device(), map.baud), card(protocol_of(state), map, port, pty.device(), [](const std::string&) {}) {
        started = pty.ok() && card.start(error, host.now_us());
    }
    // False, with the benchmark skipped, when the controller could not be reached.
    bool ready(benchmark::State& state) const {
        if (!started) state.SkipWithError(("no pseudo-terminal: " + error).c_str());
        return started;
    }
    static ControllerEmulator& prepared(ControllerEmulator& e, int baud) {
        e.set_baud(baud);
        for (int a = 0; a < kAxes; ++a) e.power_on(a, 1500);
        return e;
    }
    std::unique_ptr<ControllerEmulator> emulator;
    PtyController pty;
    StampedPort port;
    ServoCard card;
    std::string error;
    bool started = false;
};

// The waits of a control pass: four a channel read of the inputs and of the feedback, one an
// output written.
constexpr int kControlPassWaits = 2 * kAxes * 4 + kAxes;

// A control pass's waits and nothing else: the pass's anchor.
double timed_waits(Host& host) {
    const std::int64_t start = RealClock::monotonic_ns();
    for (int i = 0; i < kControlPassWaits; ++i) host.delay_ms(kCardWaitMs);
    return static_cast<double>(RealClock::monotonic_ns() - start) / 1e6;
}

// Arguments: the protocol (0 binary, 1 ASCII) and the line's rate, every byte given its time on
// the line at it. An idle control screen: how long a pass takes, beside the simulated card's pass
// and the pass's waits alone; the bytes it puts on the line, and (ASCII) its question and move lines.
void BM_ControlPassOnServoCard(benchmark::State& state) {
    const ServoProtocol protocol = protocol_of(state);
    RealTimeHost host;
    BenchController c(state, host, bench_map(static_cast<int>(state.range(1))), true);
    if (!c.ready(state)) return;
    ControllerEmulator& emulator = *c.emulator;
    ServoCard& servo = c.card;
    SimulatedCard simulated_card;
    TimedCard simulated(simulated_card), timed_servo(servo);
    BenchProgram program(host, simulated, "servo");
    for (int i = 0; i < 3; ++i) timed_pass(timed_servo);  // the first pose goes out; what follows is idle
    emulator.clear_received();
    double sim_ms = 0, servo_ms = 0, servo_max_ms = 0, waits_ms = 0;
    for (auto _ : state) {
        waits_ms += timed_waits(host);
        sim_ms += timed_pass(simulated);
        const double ms = timed_pass(timed_servo);
        servo_ms += ms;
        servo_max_ms = ms > servo_max_ms ? ms : servo_max_ms;
    }
    const double n = static_cast<double>(state.iterations());
    const std::vector<std::uint8_t> bytes = emulator.received();
    if (std::getenv("SERVO_BENCH_DUMP")) {
        for (std::uint8_t b : bytes) std::fprintf(stderr, b >= 32 && b < 127 ? "%c" : "<%02x>", b);
        std::fprintf(stderr, "\n");
    }
    state.counters["bytes_per_pass"] = static_cast<double>(bytes.size()) / n;
    if (protocol == ServoProtocol::ssc32) {
        const double lines = static_cast<double>(std::count(bytes.begin(), bytes.end(), '\r'));
        const double moves = static_cast<double>(std::count(bytes.begin(), bytes.end(), '#'));
        state.counters["lines_per_pass"] = lines / n;
        state.counters["move_groups_per_pass"] = moves / n;
    }
    state.counters["sim_ms"] = sim_ms / n;
    state.counters["servo_ms"] = servo_ms / n;
    state.counters["servo_max_ms"] = servo_max_ms;
    state.counters["waits_ms"] = waits_ms / n;
    state.counters["over_waits"] = servo_ms / waits_ms;  // the pass as a ratio of its waits alone
    state.counters["over_sim_ms"] = (servo_ms - sim_ms) / n;
    state.counters["sim_card_ms"] = simulated.inside_ms() / n;
    state.counters["servo_card_ms"] = timed_servo.inside_ms() / n;
    if (!servo.answering()) state.SkipWithError("the emulated controller stopped answering");
}
BENCHMARK(BM_ControlPassOnServoCard)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kServoProtocols - 1, 1), {kDefaultBaud, 9600}})
    ->Iterations(kPasses)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A playback line moving three axes by different distances at 200 us/s: how far apart the
// servos arrive (the emulator's own record), beside the move's length, and the bytes that went to
// the controller after the line's own group until they had. Arguments: the protocol (0 binary, 1
// ASCII, the anchor); the screen: 0 the control screen (the program reads the card all along), 1
// the edit screen (nothing from the program after the line: the card's tick alone, where an idle
// window host gives it, at the clock's next tick or sooner when the card asks).
void BM_ThreeAxisLineArrival(benchmark::State& state) {
    RealTimeHost host;
    set_host(&host);
    ServoMap map = bench_map();
    for (AxisMap& a : map.axes) a.speed_us_per_s = 200;
    BenchController c(state, host, map);
    if (!c.ready(state)) return set_host(nullptr);
    ControllerEmulator& emulator = *c.emulator;
    set_card(&c.card);
    const bool edit_screen = state.range(1) == 1;
    double spread_ms = 0, worst_ms = 0, move_ms = 0, bytes_after = 0;
    bool low = false;
    for (auto _ : state) {
        low = !low;
        pos line{{static_cast<unsigned char>(low ? 40 : 220), static_cast<unsigned char>(low ? 100 : 160), 128,
                  static_cast<unsigned char>(low ? 200 : 60), 128, 128},
                 0};
        const std::int64_t start_us = PtyController::now_us();
        line.Send();
        const std::size_t sent = emulator.received().size();
        pos ret{};
        for (;;) {
            if (edit_screen) {
                host.sleep_until_us(std::min(next_tick_us(host.now_us()), card_tick_due_us()));
                card_tick(host.now_us());
            } else {
                ret.Feedback();  // a control pass's reads, as the program makes them
            }
            bool all = true;
            for (int a : {0, 1, 3}) {
                emulator.position_qus(a, PtyController::now_us());  // its motion stepped up to now, from outside
                all = all && emulator.reached_us(a) >= start_us;
            }
            if (all || PtyController::now_us() - start_us > 8'000'000) break;
        }
        bytes_after += static_cast<double>(emulator.received().size() - sent);
        std::int64_t first = INT64_MAX, last = 0;
        for (int a : {0, 1, 3}) {
            first = std::min(first, emulator.reached_us(a));
            last = std::max(last, emulator.reached_us(a));
        }
        const double s = static_cast<double>(last - first) / 1000;
        spread_ms += s;
        worst_ms = std::max(worst_ms, s);
        move_ms += static_cast<double>(last - start_us) / 1000;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["spread_ms"] = spread_ms / n;
    state.counters["worst_spread_ms"] = worst_ms;
    state.counters["move_ms"] = move_ms / n;
    state.counters["bytes_after_line"] = bytes_after / n;
    set_card(nullptr);
    set_host(nullptr);
}
BENCHMARK(BM_ThreeAxisLineArrival)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kServoProtocols - 1, 1), {0, 1}})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A jog of axis 0 in a pass's writes (1 ms apart, as the program makes them): the time from the
// pass's last output write, and from the jogged axis's own write, to its target leaving for the line.
void BM_JogLatency(benchmark::State& state) {
    RealTimeHost host;
    set_host(&host);
    BenchController c(state, host);
    if (!c.ready(state)) return set_host(nullptr);
    StampedPort& port = c.port;
    set_card(&c.card);
    pos pan{{128, 128, 128, 128, 128, 128}, 0};
    pan.Send();
    double from_pass_ms = 0, from_write_ms = 0, worst_pass_ms = 0;
    for (auto _ : state) {
        pan.a[0] = static_cast<unsigned char>(pan.a[0] == 128 ? 133 : 128);
        // pos::Send as the pass makes it, with the moment of each write noted
        std::int64_t axis_write_ns = 0, last_write_ns = 0;
        for (int a = 0; a < kAxes; ++a) {
            host.delay_ms(kCardWaitMs);
            const std::int64_t before = RealClock::monotonic_ns();
            if (a == 0) axis_write_ns = before;
            last_write_ns = before;
            pokeb(Seg, W + static_cast<unsigned>(a), static_cast<char>(pan.a[a]));
        }
        const double p = static_cast<double>(port.last_send_ns() - last_write_ns) / 1e6;
        from_pass_ms += p;
        worst_pass_ms = std::max(worst_pass_ms, p);
        from_write_ms += static_cast<double>(port.last_send_ns() - axis_write_ns) / 1e6;
        host.delay_ms(20);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["from_pass_ms"] = from_pass_ms / n;
    state.counters["worst_from_pass_ms"] = worst_pass_ms;
    state.counters["from_axis_write_ms"] = from_write_ms / n;
    set_card(nullptr);
    set_host(nullptr);
}
BENCHMARK(BM_JogLatency)->DenseRange(0, kServoProtocols - 1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's way-out step for the servo card, as armpanel adds it.
void hold_the_arm() {
    if (CardWindow* c = card()) c->hold_still(host().now_us());
}

// The hold's own bytes among those the controller took: the ASCII protocol's last move line, the
// binary protocol's Set Target commands.
std::vector<std::uint8_t> hold_bytes(ServoProtocol protocol, const std::vector<std::uint8_t>& taken) {
    if (protocol == ServoProtocol::ssc32) {
        const auto hash = std::find(taken.begin(), taken.end(), '#');
        return {hash, std::find(hash, taken.end(), '\r') + (hash == taken.end() ? 0 : 1)};
    }
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 3 < taken.size(); ++i)
        if (taken[i] == 0x84) out.insert(out.end(), taken.begin() + static_cast<long>(i), taken.begin() + static_cast<long>(i) + 4);
    return out;
}

// Quitting mid-move: the time from the way-out step to the hold's last byte reaching the
// controller and to every servo standing still (the emulator's record), beside the hold's bytes
// alone sent on the idle line at the same moment (`anchor_ms`). Arguments: the protocol (0 binary,
// 1 ASCII), the rate, and when: 0 inside a control pass (an end signal: the pass's questions asked
// ahead may be on the line), 1 after half a second of a question box (Esc and y: the card's ticks
// alone). Each run a new controller: every servo on its way across its range at 400 us/s.
void BM_QuitHold(benchmark::State& state) {
    const ServoProtocol protocol = protocol_of(state);
    RealTimeHost host;
    set_host(&host);
    ServoMap map = bench_map(static_cast<int>(state.range(1)));
    for (AxisMap& a : map.axes) a.speed_us_per_s = 400;
    const bool after_box = state.range(2) == 1;
    double to_byte_ms = 0, worst_byte_ms = 0, to_still_ms = 0, worst_still_ms = 0, anchor_ms = 0, bytes = 0;
    int run = 0;
    for (auto _ : state) {
        BenchController c(state, host, map, true);
        if (!c.ready(state)) break;
        ControllerEmulator& emulator = *c.emulator;
        set_card(&c.card);
        pos pose{{128, 128, 128, 128, 128, 128}, 0};
        pose.Send();
        host.delay_ms(400);
        pose = pos{{250, 6, 250, 6, 250, 6}, 0};
        pose.Send();
        pos ret{};
        const std::int64_t moving_from = host.now_us();
        while (host.now_us() - moving_from < 150'000) {
            ret.Feedback();
            host.delay_ms(30);  // the rest of a pass
        }
        ret.Feedback();
        if (after_box) {
            const std::int64_t box_from = host.now_us();
            while (host.now_us() - box_from < 500'000) {
                host.delay_ms(5);
                card_tick(host.now_us());
            }
        } else {
            host.delay_ms(static_cast<unsigned>((run * 7) % 54));  // anywhere in a pass
        }
        ++run;
        const std::size_t before = emulator.received().size();
        const std::int64_t from = PtyController::now_us();
        add_way_out_step(hold_the_arm);
        take_way_out();
        std::int64_t still = from;
        while (PtyController::now_us() - from < 2'000'000) {
            bool all = true;
            still = from;
            for (int a = 0; a < kAxes; ++a) {
                emulator.position_qus(a, PtyController::now_us());
                const std::int64_t r = emulator.reached_us(a);
                all = all && r >= 0;
                still = std::max(still, r);
            }
            if (all) break;
            host.delay_ms(1);
        }
        const std::vector<std::uint8_t> taken = emulator.received();
        const std::vector<std::uint8_t> hold = hold_bytes(protocol, {taken.begin() + static_cast<long>(before), taken.end()});
        const double b = static_cast<double>(emulator.last_taken_us() - from) / 1000;
        const double s = static_cast<double>(still - from) / 1000;
        to_byte_ms += b;
        worst_byte_ms = std::max(worst_byte_ms, b);
        to_still_ms += s;
        worst_still_ms = std::max(worst_still_ms, s);
        bytes += static_cast<double>(hold.size());
        // the anchor: the same bytes again on the idle line (they move nothing)
        host.delay_ms(100);
        const std::int64_t anchor_from = PtyController::now_us();
        c.port.send(hold.data(), hold.size());
        while (emulator.received().size() < taken.size() + hold.size() && PtyController::now_us() - anchor_from < 1'000'000)
            host.delay_ms(1);
        anchor_ms += static_cast<double>(emulator.last_taken_us() - anchor_from) / 1000;
        set_card(nullptr);
    }
    const double n = static_cast<double>(std::max(run, 1));
    state.counters["to_last_byte_ms"] = to_byte_ms / n;
    state.counters["worst_to_last_byte_ms"] = worst_byte_ms;
    state.counters["to_still_ms"] = to_still_ms / n;
    state.counters["worst_to_still_ms"] = worst_still_ms;
    state.counters["anchor_ms"] = anchor_ms / n;
    state.counters["hold_bytes"] = bytes / n;
    state.counters["to_last_byte_over_anchor"] = to_byte_ms / anchor_ms;
    state.counters["to_still_over_anchor"] = to_still_ms / anchor_ms;
    set_host(nullptr);
}
BENCHMARK(BM_QuitHold)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kServoProtocols - 1, 1), {kDefaultBaud, 9600}, {0, 1}})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace armpanel
