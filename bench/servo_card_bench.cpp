// A control-screen pass on the servo-controller card, against an emulated controller on a
// pseudo-terminal, beside the same pass on the simulated card, both on the real clock. The
// passes alternate, so both see the same machine load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "backends/servocard/serial_port.h"
#include "backends/servocard/servo_card.h"
#include "backends/simcard/simulated_card.h"
#include "backends/window/real_clock.h"
#include "bench/bench_program.h"
#include "core/core.h"
#include "platform/card.h"
#include "platform/host.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

constexpr int kPasses = 100;  // of each card

// The real clock and nothing else: no input arrives.
class RealTimeHost final : public Host {
public:
    std::int64_t now_us() override { return clock_.now_us(); }
    void delay_ms(unsigned ms) override { clock_.delay_ms(ms); }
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

double timed_pass(CardWindow& card) {
    set_card(&card);
    const std::int64_t start = RealClock::monotonic_ns();
    MainLoopPass();
    return static_cast<double>(RealClock::monotonic_ns() - start) / 1e6;
}

// Argument: 0 the binary protocol, 1 the ASCII protocol.
void BM_ControlPassOnServoCard(benchmark::State& state) {
    const ServoProtocol protocol = state.range(0) == 0 ? ServoProtocol::maestro : ServoProtocol::ssc32;
    MaestroEmulator maestro;
    Ssc32Emulator ssc32;
    ControllerEmulator& emulator = protocol == ServoProtocol::maestro ? static_cast<ControllerEmulator&>(maestro) : ssc32;
    emulator.set_speed_us_per_s(1000);
    PtyController pty(emulator);
    SerialPort port(pty.device(), kDefaultBaud);
    ServoCard servo(protocol, default_servo_map(), port, pty.device());
    std::string error;
    if (!pty.ok() || !servo.start(error)) {
        state.SkipWithError(("no pseudo-terminal: " + error).c_str());
        return;
    }
    SimulatedCard simulated_card;
    TimedCard simulated(simulated_card), timed_servo(servo);
    RealTimeHost host;
    BenchProgram program(host, simulated, "servo");
    double sim_ms = 0, servo_ms = 0, servo_max_ms = 0;
    for (auto _ : state) {
        sim_ms += timed_pass(simulated);
        const double ms = timed_pass(timed_servo);
        servo_ms += ms;
        servo_max_ms = ms > servo_max_ms ? ms : servo_max_ms;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sim_ms"] = sim_ms / n;
    state.counters["servo_ms"] = servo_ms / n;
    state.counters["servo_max_ms"] = servo_max_ms;
    state.counters["over_sim_ms"] = (servo_ms - sim_ms) / n;
    // time inside the card's accesses per pass
    state.counters["sim_card_ms"] = simulated.inside_ms() / n;
    state.counters["servo_card_ms"] = timed_servo.inside_ms() / n;
    if (!servo.answering()) state.SkipWithError("the emulated controller stopped answering");
}
BENCHMARK(BM_ControlPassOnServoCard)->Arg(0)->Arg(1)->Iterations(kPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace armpanel
