// Emulators of the two servo controllers for the tests, written from their public manuals, and
// two ways to reach them: an in-process link on the test's own clock that gives every byte its
// time on the line, and a pseudo-terminal served by a thread on the real clock.
//
//   MaestroEmulator m;  m.set_input(7, 512);            // channel 7 is an input reading 512
//   m.power_on(0, 1500);                                // channel 0 driven at 1500 us from the start
//   EmulatorLink link(m, [&] { return now_us; });      // a SerialLink for ServoCard
//   PtyController pty(m);  SerialPort port(pty.device(), 115200);
//
// As the manuals have them: servos get no pulse at power-on and jump to their first target;
// the compact controller clamps targets to each channel's Min/Max (factory 992-2000 us), reads
// channels 12-23 as digital inputs (0 or 1023), keeps an error register and sends its servos
// home on an error; the ASCII controller listens at one rate and sees only garbage at any other.
// Answers come answer_delay_us after the question's last byte (50 us to 5 ms on the real ones).
// Every public call is safe from any thread. set_answering(false) makes the controller swallow
// everything and answer nothing, as a controller that has hung does.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/servocard/serial_link.h"
#include "backends/servocard/servo_protocol.h"

namespace armpanel {

constexpr int kEmulatorChannels = 32;
constexpr std::int64_t kEmulatorTickUs = 1000;  // the servos' motion is stepped at this rate
constexpr int kEmulatorAnswerDelayUs = 500;
constexpr std::uint8_t kGarbledByte = 0xFF;  // what a byte sent at the wrong rate arrives as

class ControllerEmulator {
public:
    virtual ~ControllerEmulator() = default;
    // Takes bytes from the host at now_us; the bytes it answers.
    std::vector<std::uint8_t> take(const std::uint8_t* data, std::size_t n, std::int64_t now_us);
    void set_answering(bool on);
    // A fault between the controller and the line: given each question (the bytes taken since the
    // last answer) and its answer, it may change or drop (clear) the answer. Empty: none.
    using AnswerFault = std::function<void(const std::vector<std::uint8_t>& question, std::vector<std::uint8_t>& answer)>;
    void set_answer_fault(AnswerFault fault);
    // The speed of servos the host sets no speed for, in us/s (0: at the target at once).
    void set_speed_us_per_s(double speed);
    // The channel is driven at this pulse from power-on (its start-up setting).
    void power_on(int channel, int pulse_us);
    // Power lost and back: every servo gets no pulse until it is sent a target.
    void lose_power();
    // The pulse channel sends at now_us, in quarter-microseconds (0: none), and its last target.
    int position_qus(int channel, std::int64_t now_us);
    int target_qus(int channel);
    // When the channel's pulse last reached its target (-1 while on the way).
    std::int64_t reached_us(int channel);
    // How far its pulse still had to go when its last target came, in quarter-microseconds.
    int target_gap_qus(int channel);
    // Every byte taken while answering, in order, and how many bytes it has answered.
    std::vector<std::uint8_t> received();
    // When the last byte was taken (-1: none yet).
    std::int64_t last_taken_us();
    std::size_t answered_count();
    void clear_received();
    // The rate the controller listens at, and whether it takes any (a USB command port).
    int baud();
    bool any_baud();
    void set_baud(int baud);
    int answer_delay_us();
    void set_answer_delay_us(int us);

protected:
    struct Servo {
        double pos_qus = 0;  // 0: no pulse
        double vel = 0;      // qus per us
        int target_qus = 0;
        double speed = 0;    // qus per us, 0: none
        double accel = 0;    // qus per us^2, 0: none
        double move_speed = 0;  // a timed move's own speed, over the limit
        std::int64_t at_us = 0;
        std::int64_t reached_us = 0;
        double gap_qus = 0;  // from the pulse to the target when the target came
        void advance(std::int64_t now_us);
        void step(double dt_us);
    };
    Servo& servo(int channel, std::int64_t now_us);
    // Sets a target at now_us; the move takes move_ms when above 0.
    void set_target(int channel, int qus, std::int64_t now_us, int move_ms = 0);
    virtual void byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) = 0;
    virtual bool wrong_rate_garbles() const = 0;

    std::mutex mutex_;
    Servo servos_[kEmulatorChannels];
    double default_speed_ = 0;
    bool answering_ = true;
    int baud_ = 115200;
    int answer_delay_us_ = kEmulatorAnswerDelayUs;
    std::vector<std::uint8_t> received_;
    std::int64_t last_taken_us_ = -1;
    std::vector<std::uint8_t> question_;  // taken since the last answer
    std::size_t answered_count_ = 0;
    AnswerFault fault_;
};

// Compact binary protocol: Set Target 0x84, Set Speed 0x87, Set Acceleration 0x89, Get Position
// 0x90 (a channel set up as an input answers its reading), Get Errors 0xA1, Go Home 0xA2;
// the device-addressed form (0xAA, device number 12, the command with bit 7 clear, its data).
class MaestroEmulator final : public ControllerEmulator {
public:
    enum class OnError { hold, home, off };
    static constexpr int kFactoryMinUs = 992;
    static constexpr int kFactoryMaxUs = 2000;
    static constexpr int kSerialSignalError = 1 << 0;
    static constexpr int kProtocolError = 1 << 4;

    MaestroEmulator();
    void set_input(int channel, int reading);
    void set_range(int channel, int min_us, int max_us);
    void set_home(int channel, int pulse_us);  // 0: off
    void set_on_error(OnError what);
    // An error the controller finds of itself (noise on the line, say).
    void raise_error(int bits);
    int errors();
    // The TTL port at a fixed rate, where the USB command port takes any.
    void use_ttl_port(int baud);
    // The TTL port in its rate-detecting mode: deaf until a 0xAA comes, at whatever rate.
    void use_ttl_port_detecting();
    // The speed and acceleration the host set, in the controller's units.
    int speed_units(int channel);
    int accel_units(int channel);

private:
    void byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) override;
    bool wrong_rate_garbles() const override { return ttl_; }
    void error(int bits, std::int64_t now_us);
    std::vector<std::uint8_t> command_;
    int inputs_[kEmulatorChannels] = {};
    bool is_input_[kEmulatorChannels] = {};
    int min_qus_[kEmulatorChannels];
    int max_qus_[kEmulatorChannels];
    int home_qus_[kEmulatorChannels] = {};
    int speed_units_[kEmulatorChannels] = {};
    int accel_units_[kEmulatorChannels] = {};
    OnError on_error_ = OnError::home;
    int errors_ = 0;
    bool ttl_ = false;
    bool detecting_ = false;
    static constexpr std::uint8_t kDeviceNumber = 12;  // the factory one
    enum class Addressed { none, device, command, other } addressed_ = Addressed::none;
};

// ASCII protocol: "#<ch>P<pw>[S<us/s>]...[T<ms>]" ended by CR; "QP<ch>" answers pulse / 10 us
// (several on a line, one byte each: 50 to 250, or 0 with no pulse); "VA".."VH" one byte per
// input; a line of both kinds is refused, unanswered; "VER" its version; "Q" '.' or '+'; ESC
// drops the line being typed. It listens at 9600 baud unless told otherwise.
class Ssc32Emulator final : public ControllerEmulator {
public:
    static constexpr char kVersion[] = "SSC32-V2.50USB\r";
    Ssc32Emulator() { baud_ = 9600; }
    void set_input(int input, int reading);  // input 0..7 = A..H, reading 0..255

private:
    void byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) override;
    bool wrong_rate_garbles() const override { return true; }
    void line(std::int64_t now_us, std::vector<std::uint8_t>& out);
    std::string line_;
    int inputs_[8] = {};
    bool input_read_[8] = {};
};

// The emulator of a protocol's controller.
std::unique_ptr<ControllerEmulator> make_emulator(ServoProtocol protocol);

// A SerialLink straight into an emulator, on the caller's clock: each byte takes its time on the
// line at the rate set, answers come after the controller's delay, and a receive that waits
// moves the link's own clock on (the caller's clock does not move during a card access).
// unplug() loses it: sends fail, receives report the loss and opening fails until plug_in().
// hold_answers(true) keeps the answers back until hold_answers(false), as a controller that
// answers late.
class EmulatorLink final : public SerialLink {
public:
    EmulatorLink(ControllerEmulator& emulator, std::function<std::int64_t()> now)
        : emulator_(emulator), now_(std::move(now)) {}
    bool open(std::string& error) override;
    void close() override { open_ = false; }
    void set_baud(int baud) override { baud_ = baud; }
    bool send(const std::uint8_t* data, std::size_t n) override;
    long receive(std::uint8_t* data, std::size_t n, unsigned wait_ms) override;
    void discard_input() override;

    // A device unplugged is gone for good: the descriptor that had it stays dead, plugged in again or not.
    void unplug() {
        present_ = false;
        open_ = false;
    }
    void plug_in() { present_ = true; }
    void hold_answers(bool on);
    int opens() const { return opens_; }
    int baud() const { return baud_; }
    // The link's time: the caller's, or later while a receive waited.
    std::int64_t now_us() const;
    // When each byte sent reached the controller, in order.
    const std::vector<std::int64_t>& sent_at() const { return sent_at_; }
    // Bytes the controller has answered so far.
    std::size_t answered_bytes() const { return answered_; }

private:
    struct Arriving {
        std::uint8_t byte;
        std::int64_t at_us;
    };
    ControllerEmulator& emulator_;
    std::function<std::int64_t()> now_;
    std::deque<Arriving> inbox_;
    std::vector<Arriving> held_;
    std::vector<std::int64_t> sent_at_;
    std::int64_t clock_us_ = 0;
    std::int64_t out_free_us_ = 0;  // when the line to the controller is free
    std::int64_t in_free_us_ = 0;   // and the line back
    int baud_ = 115200;
    bool holding_ = false;
    bool open_ = false;
    bool present_ = true;
    int opens_ = 0;
    std::size_t answered_ = 0;
};

// A link that answers each send at once with what `answer` makes of the bytes sent, for a
// controller that answers anything (or nothing).
class AnsweringLink final : public SerialLink {
public:
    using Answer = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& sent)>;
    explicit AnsweringLink(Answer answer) : answer_(std::move(answer)) {}
    bool open(std::string&) override { return true; }
    void close() override {}
    void set_baud(int) override {}
    bool send(const std::uint8_t* data, std::size_t n) override;
    long receive(std::uint8_t* data, std::size_t n, unsigned wait_ms) override;
    void discard_input() override { inbox_.clear(); }

private:
    Answer answer_;
    std::deque<std::uint8_t> inbox_;
};

// A pseudo-terminal whose other end a thread serves with an emulator, on the real clock. Paced,
// every byte takes its time on the line at the emulator's rate, each way, and an answer starts
// the controller's delay after the question's last byte, as on a real serial line; else bytes
// pass at once.
class PtyController {
public:
    explicit PtyController(ControllerEmulator& emulator, bool paced = false);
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
    // Takes bytes read at read_us one at a time as the line brings them, answering as it goes.
    void serve_paced(const std::uint8_t* data, std::size_t n, std::int64_t read_us);
    // Writes the answer bytes due by until_us, each at its time.
    void send_due(std::int64_t until_us);

    ControllerEmulator& emulator_;
    const bool paced_;
    std::int64_t in_free_us_ = 0;   // when the line from the host is free
    std::int64_t out_free_us_ = 0;  // and the line back
    struct Due {
        std::uint8_t byte;
        std::int64_t at_us;
    };
    std::deque<Due> outbox_;  // answer bytes on their way back, paced
    int master_ = -1;
    int keep_open_ = -1;  // a slave descriptor of our own, so the master never sees a hang-up
    std::string device_;
    bool stop_ = false;
    std::mutex stop_mutex_;
    std::thread thread_;
};

}  // namespace armpanel
