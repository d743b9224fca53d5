// Small emulators of the two servo controllers for the tests, and two ways to reach them: an
// in-process link on the test's own clock, and a pseudo-terminal served by a thread.
//
//   MaestroEmulator m;  m.set_speed_us_per_s(1000);   // binary protocol, speed-limited servos
//   m.set_input(7, 512);                               // channel 7 is an input reading 512
//   EmulatorLink link(m, [&] { return now_us; });      // a SerialLink for ServoCard
//   PtyController pty(m);  SerialPort port(pty.device(), 115200);
//
// Every public call is safe from any thread. set_answering(false) makes the controller swallow
// everything and answer nothing, as a controller that has hung does.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/servocard/serial_link.h"

namespace armpanel {

constexpr int kEmulatorChannels = 32;
constexpr int kEmulatorStartQus = 6000;  // every servo at 1500 us at power-on

class ControllerEmulator {
public:
    virtual ~ControllerEmulator() = default;
    // Takes bytes from the host at now_us; the bytes it answers.
    std::vector<std::uint8_t> take(const std::uint8_t* data, std::size_t n, std::int64_t now_us);
    void set_answering(bool on);
    // 0 moves every servo to its target at once.
    void set_speed_us_per_s(double speed);
    // The pulse channel sends at now_us, in quarter-microseconds, and its last target.
    int position_qus(int channel, std::int64_t now_us);
    int target_qus(int channel);
    // Every byte taken while answering, in order.
    std::vector<std::uint8_t> received();
    void clear_received();

protected:
    struct Servo {
        double from_qus = kEmulatorStartQus;
        std::int64_t from_us = 0;
        int target_qus = kEmulatorStartQus;
        double speed_qus_per_us = 0;  // 0: at the target at once
        double at(std::int64_t now_us) const;
    };
    // Sets a target at now_us; a move_ms above 0 makes the move last that long.
    void set_target(int channel, int qus, std::int64_t now_us, int move_ms = 0);
    virtual void byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) = 0;

    std::mutex mutex_;
    Servo servos_[kEmulatorChannels];
    double speed_qus_per_us_ = 0;
    bool answering_ = true;
    std::vector<std::uint8_t> received_;
};

// Compact binary protocol: 0x84 ch lo hi sets a target; 0x90 ch answers the pulse (lo, hi) or,
// for a channel set up as an input, its reading 0..1023.
class MaestroEmulator final : public ControllerEmulator {
public:
    void set_input(int channel, int reading);

private:
    void byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) override;
    std::vector<std::uint8_t> command_;
    int inputs_[kEmulatorChannels] = {};
    bool is_input_[kEmulatorChannels] = {};
};

// ASCII protocol: "#<ch>P<pw>[T<ms>]" groups ended by CR; "QP<ch>" answers pulse / 10 us;
// "VA".."VH" answer one byte per input.
class Ssc32Emulator final : public ControllerEmulator {
public:
    void set_input(int input, int reading);  // input 0..7 = A..H, reading 0..255

private:
    void byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) override;
    void line(std::int64_t now_us, std::vector<std::uint8_t>& out);
    std::string line_;
    int inputs_[8] = {};
};

// A SerialLink straight into an emulator, on the caller's clock. unplug() loses it: sends fail,
// receives report the loss and opening fails until plug_in(). hold_answers(true) keeps the
// answers back until hold_answers(false), as a controller that answers late.
class EmulatorLink final : public SerialLink {
public:
    EmulatorLink(ControllerEmulator& emulator, std::function<std::int64_t()> now)
        : emulator_(emulator), now_(std::move(now)) {}
    bool open(std::string& error) override;
    void close() override { open_ = false; }
    bool send(const std::uint8_t* data, std::size_t n) override;
    long receive(std::uint8_t* data, std::size_t n, unsigned wait_ms) override;
    void discard_input() override { inbox_.clear(); }

    void unplug() { present_ = false; }
    void plug_in() { present_ = true; }
    void hold_answers(bool on);
    int opens() const { return opens_; }

private:
    ControllerEmulator& emulator_;
    std::function<std::int64_t()> now_;
    std::vector<std::uint8_t> inbox_;
    std::vector<std::uint8_t> held_;
    bool holding_ = false;
    bool open_ = false;
    bool present_ = true;
    int opens_ = 0;
};

// A pseudo-terminal whose other end a thread serves with an emulator, on the real clock.
class PtyController {
public:
    explicit PtyController(ControllerEmulator& emulator);
    ~PtyController();
    PtyController(const PtyController&) = delete;
    PtyController& operator=(const PtyController&) = delete;

    bool ok() const { return master_ >= 0; }
    // The device a SerialPort opens.
    const std::string& device() const { return device_; }
    // Microseconds on the clock the emulator is given.
    static std::int64_t now_us();

private:
    void serve();

    ControllerEmulator& emulator_;
    int master_ = -1;
    int keep_open_ = -1;  // a slave descriptor of our own, so the master never sees a hang-up
    std::string device_;
    bool stop_ = false;
    std::mutex stop_mutex_;
    std::thread thread_;
};

}  // namespace armpanel
