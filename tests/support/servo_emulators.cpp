/*
 * Emulates two servo controllers, one with a binary and one with a text protocol, together with
 * the links a test reaches them over. Bytes enter through take, which passes them one by one to
 * the protocol's byte function; that sets targets or appends an answer. Servo motion is not run in
 * the background: a servo is stepped up to the given time when something asks for it. EmulatorLink
 * times bytes on a virtual clock, AnsweringLink answers from a callback, and PtyController serves
 * a real pseudo-terminal from its own thread, which is why the emulator's state sits behind a
 * mutex.
 */
#include "tests/support/servo_emulators.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace armpanel {
namespace {

constexpr int kQus = 4;  // quarter-microseconds a microsecond
// A byte on the wire is counted as ten bits, so at 9600 baud it takes 10000000 / 9600 = 1041 us,
// rounded down.
constexpr int kBitsPerByte = 10;
constexpr std::int64_t kMoveTimeFloorUs = 1;

std::int64_t byte_time_us(int baud) { return std::max<std::int64_t>(1, kBitsPerByte * 1'000'000LL / baud); }

}  // namespace

// ---- the servos' motion, stepped on a tick ----

void ControllerEmulator::Servo::step(double dt_us) {
    // Positions are in quarter-microseconds (qus), speeds in qus per us and accelerations in qus
    // per us squared. A position or target of 0 stands for no pulse, not for a place on the scale.
    if (target_qus == 0) {
        pos_qus = 0;  // no pulse
        vel = 0;
        return;
    }
    if (pos_qus == 0) pos_qus = target_qus;  // the first target after power-up: the controller jumps
    const double gap = target_qus - pos_qus;
    if (gap == 0) return;
    // The speed worked out for a timed move replaces the servo's own limit while it is set.
    const double top = move_speed > 0 ? move_speed : speed;
    const double dir = gap > 0 ? 1 : -1;
    // Without acceleration, and in a timed move, the servo runs at constant speed. A top speed of
    // 0 means no limit, so the target is reached in this one step. At 0.014 qus per us a 1000 us
    // step covers 14 qus.
    if (accel <= 0 || move_speed > 0) {
        if (top <= 0 || std::fabs(gap) <= top * dt_us) {
            pos_qus = target_qus;
        } else {
            pos_qus += dir * top * dt_us;
        }
        return;
    }
    // speeding up, at the top speed, or slowing down in time to stop at the target
    const double stopping = vel * vel / (2 * accel);
    // Stopping from vel takes vel squared / (2 * accel), so braking starts once the gap is no
    // longer than that. The floor of one step's acceleration keeps the speed above zero, without
    // which the servo could stall short of its target.
    vel = std::fabs(gap) <= stopping ? std::max(vel - accel * dt_us, accel * dt_us) : vel + accel * dt_us;
    if (top > 0) vel = std::min(vel, top);
    // Landing exactly on the target matters: being at rest is tested elsewhere by comparing the
    // two positions for equality.
    if (std::fabs(gap) <= vel * dt_us) {
        pos_qus = target_qus;
        vel = 0;
    } else {
        pos_qus += dir * vel * dt_us;
    }
}

void ControllerEmulator::Servo::advance(std::int64_t now_us) {
    // A time earlier than the servo's own does nothing, so callers with slightly older times
    // cannot run it backwards.
    while (at_us < now_us) {
        if (pos_qus == target_qus) {
            at_us = now_us;  // at rest: nothing to step
            vel = 0;
            return;
        }
        // The last step is cut to end exactly at now_us, and the arrival time is therefore the end
        // of the step that reached the target, not a point within it.
        const std::int64_t dt = std::min(kEmulatorTickUs, now_us - at_us);
        step(static_cast<double>(dt));
        at_us += dt;
        if (pos_qus == target_qus) reached_us = at_us;
    }
}

// Brings the servo up to now_us before handing it out, so that a new target or speed takes effect
// from where the servo is at that moment. The caller must already hold mutex_; the same goes for
// set_target, byte, line and error, which must not call the locking functions.
ControllerEmulator::Servo& ControllerEmulator::servo(int channel, std::int64_t now_us) {
    Servo& s = servos_[channel];
    s.advance(now_us);
    return s;
}

void ControllerEmulator::set_target(int channel, int qus, std::int64_t now_us, int move_ms) {
    if (channel < 0 || channel >= kEmulatorChannels) return;
    Servo& s = servo(channel, now_us);
    // Remembers how far this target was from the position at the time, for target_gap_qus; from an
    // unknown position there is no distance to give, so it is 0.
    s.gap_qus = s.pos_qus == 0 ? 0 : std::fabs(qus - s.pos_qus);
    s.target_qus = qus;
    // A timed move gets the constant speed that covers the distance in the time: 6000 to 8000 qus
    // in 500 ms is 2000 / 500000 = 0.004 qus per us. Without a time, 0 leaves the servo to its own
    // speed and acceleration.
    s.move_speed = move_ms > 0 ? std::fabs(qus - s.pos_qus) / std::max<double>(kMoveTimeFloorUs, move_ms * 1000.0) : 0;
    if (s.pos_qus == 0 || qus == 0) s.pos_qus = qus;  // unknown start: a jump; or off at once
    // A value of -1 marks a move still under way; advance replaces it with the arrival time.
    s.reached_us = s.pos_qus == qus ? now_us : -1;
}

std::vector<std::uint8_t> ControllerEmulator::take(const std::uint8_t* data, std::size_t n, std::int64_t now_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint8_t> out;
    // A controller that is not answering does not hear either: the bytes are neither recorded nor
    // acted on.
    if (!answering_) return out;
    received_.insert(received_.end(), data, data + n);
    if (n > 0) last_taken_us_ = now_us;
    for (std::size_t i = 0; i < n; ++i) byte(data[i], now_us, out);
    // The question is everything taken since the last answer, including commands that gave none,
    // and may have come in over several calls.
    question_.insert(question_.end(), data, data + n);
    if (out.empty()) return out;
    // The fault runs with mutex_ held, so it must not call the emulator's locking functions. The
    // count below is taken after it, from what out then holds.
    if (fault_) fault_(question_, out);
    question_.clear();
    answered_count_ += out.size();
    return out;
}

std::size_t ControllerEmulator::answered_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return answered_count_;
}

void ControllerEmulator::set_answer_fault(AnswerFault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    fault_ = std::move(fault);
}

void ControllerEmulator::set_answering(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    answering_ = on;
}

void ControllerEmulator::set_speed_us_per_s(double speed) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Converts us per second to qus per us: 1000 us/s becomes 1000 * 4 / 1000000 = 0.004.
    default_speed_ = speed * kQus / 1e6;
    for (Servo& s : servos_) s.speed = default_speed_;
}

void ControllerEmulator::power_on(int channel, int pulse_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Position and target are set together, so nothing moves now and the next target starts from a
    // known place instead of jumping. A pulse of 1500 us is stored as 6000.
    servos_[channel].pos_qus = servos_[channel].target_qus = pulse_us * kQus;
}

void ControllerEmulator::lose_power() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Servo& s : servos_) s = Servo{};
}

int ControllerEmulator::position_qus(int channel, std::int64_t now_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::lround(servo(channel, now_us).pos_qus));
}

int ControllerEmulator::target_qus(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    return servos_[channel].target_qus;
}

// Does not step the servo, so an arrival shows only after something else, such as position_qus or
// a command, has brought the servo past that time.
std::int64_t ControllerEmulator::reached_us(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    return servos_[channel].reached_us;
}

int ControllerEmulator::target_gap_qus(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::lround(servos_[channel].gap_qus));
}

std::vector<std::uint8_t> ControllerEmulator::received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::int64_t ControllerEmulator::last_taken_us() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_taken_us_;
}

void ControllerEmulator::clear_received() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

int ControllerEmulator::baud() {
    std::lock_guard<std::mutex> lock(mutex_);
    return baud_;
}

bool ControllerEmulator::any_baud() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !wrong_rate_garbles();
}

void ControllerEmulator::set_baud(int baud) {
    std::lock_guard<std::mutex> lock(mutex_);
    baud_ = baud;
}

int ControllerEmulator::answer_delay_us() {
    std::lock_guard<std::mutex> lock(mutex_);
    return answer_delay_us_;
}

void ControllerEmulator::set_answer_delay_us(int us) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_delay_us_ = us;
}

// ---- compact binary protocol ----

MaestroEmulator::MaestroEmulator() {
    for (int c = 0; c < kEmulatorChannels; ++c) {
        min_qus_[c] = kFactoryMinUs * kQus;
        max_qus_[c] = kFactoryMaxUs * kQus;
        speed_units_[c] = -1;  // the controller's own setting until the host sets one
    }
}

void MaestroEmulator::set_input(int channel, int reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    is_input_[channel] = true;
    // channels 12-23 are digital: a reading is one end or the other
    inputs_[channel] = channel >= 12 ? (reading >= 512 ? 1023 : 0) : reading;
}

void MaestroEmulator::set_range(int channel, int min_us, int max_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    min_qus_[channel] = min_us * kQus;
    max_qus_[channel] = max_us * kQus;
}

void MaestroEmulator::set_home(int channel, int pulse_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    home_qus_[channel] = pulse_us * kQus;
}

void MaestroEmulator::set_on_error(OnError what) {
    std::lock_guard<std::mutex> lock(mutex_);
    on_error_ = what;
}

void MaestroEmulator::raise_error(int bits) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Time 0 is earlier than any servo's clock needs: error takes the later of the two, so the
    // servos are left at the time they had reached.
    error(bits, 0);
}

int MaestroEmulator::errors() {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

void MaestroEmulator::use_ttl_port_detecting() {
    std::lock_guard<std::mutex> lock(mutex_);
    detecting_ = true;
}

void MaestroEmulator::use_ttl_port(int baud) {
    std::lock_guard<std::mutex> lock(mutex_);
    ttl_ = true;
    baud_ = baud;
}

int MaestroEmulator::speed_units(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    return speed_units_[channel];
}

int MaestroEmulator::accel_units(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    return accel_units_[channel];
}

void MaestroEmulator::error(int bits, std::int64_t now_us) {
    // Error bits add up until the 0xA1 command reads and clears them.
    errors_ |= bits;
    if (on_error_ == OnError::hold) return;
    for (int c = 0; c < kEmulatorChannels; ++c) {
        if (is_input_[c]) continue;
        Servo& s = servo(c, std::max(now_us, servos_[c].at_us));
        // A channel with no home position has nowhere to go, so it loses its pulse even when
        // errors send the servos home.
        if (on_error_ == OnError::off || home_qus_[c] == 0) {
            s.target_qus = 0;
            s.pos_qus = 0;
        } else {
            s.target_qus = home_qus_[c];
            // Drops the speed of any timed move, so the way home is run at the channel's own
            // speed.
            s.move_speed = 0;
        }
    }
}

void MaestroEmulator::byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) {
    // On the TTL port a garbled byte is a signal error and also drops the command collected so
    // far, as its remaining data can no longer be trusted to line up.
    if (b == kGarbledByte && ttl_) {
        error(kSerialSignalError, now_us);
        command_.clear();
        return;
    }
    // the TTL port detecting its rate reads nothing until a 0xAA has shown it the rate
    if (detecting_) {
        if (b != 0xAA) return;
        detecting_ = false;
    }
    // Bit 7 marks the start of a command and data bytes have it clear, so a new command can be
    // recognised at any point in the stream.
    if (b & 0x80) {
        // a command inside an unfinished one (a device-addressed packet too)
        if (!command_.empty() || addressed_ != Addressed::none) error(kProtocolError, now_us);
        command_.clear();
        addressed_ = Addressed::none;
        if (b == 0xAA) {
            addressed_ = Addressed::device;  // 0xAA, device number, command with bit 7 clear, data
            return;
        }
    } else if (addressed_ == Addressed::device) {
        addressed_ = b == kDeviceNumber ? Addressed::command : Addressed::other;
        return;
    } else if (addressed_ == Addressed::command) {
        addressed_ = Addressed::none;
        // In a device-addressed packet the command comes without its top bit: 0x04 is turned into
        // 0x84 here, and from then on both forms take the same path.
        b |= 0x80;  // the compact command it stands for
    } else if (addressed_ == Addressed::other || command_.empty()) {
        return;  // another device's packet, or data with no command
    }
    command_.push_back(b);
    const std::uint8_t c = command_[0];
    // Joins two 7-bit data bytes, low one first: 0x70 and 0x2E give 112 + 46 * 128 = 6000 qus, a
    // pulse of 1500 us.
    auto seven = [&] { return command_[2] | (command_[3] << 7); };
    switch (c) {
    case 0x84:
    case 0x87:
    case 0x89:
        // Returning without clearing keeps the unfinished command for the next byte; only a
        // command that has been dealt with reaches the clear at the end.
        if (command_.size() < 4) return;
        {
            const int ch = command_[1] % kEmulatorChannels;
            Servo& s = servo(ch, now_us);
            if (c == 0x84) {
                const int qus = seven();
                // Zero goes round the clamp because it switches the pulse off; clamped, it would
                // become the lowest pulse in the range.
                set_target(ch, qus == 0 ? 0 : std::clamp(qus, min_qus_[ch], max_qus_[ch]), now_us);
            } else if (c == 0x87) {
                // A setting of 0 lifts the limit, since step takes a top speed of 0 as none. A
                // setting of 140 gives 0.014 qus per us, or 3500 us of pulse a second.
                speed_units_[ch] = seven();
                s.speed = speed_units_[ch] / 10000.0;  // 0.25 us per 10 ms = 1 qus per 10000 us
            } else {
                // A setting of 0 turns the ramp off and step then runs at constant speed.
                accel_units_[ch] = std::min(seven(), 255);
                s.accel = accel_units_[ch] / 8e8;  // 0.25 us per 10 ms per 80 ms
            }
        }
        break;
    case 0x90:
        if (command_.size() < 2) return;
        {
            const int ch = command_[1] % kEmulatorChannels;
            // An input channel answers with its reading and a servo channel with its present
            // position in qus, not its target. The low byte goes first: 6000 is sent as 0x70,
            // 0x17.
            const int value = is_input_[ch] ? inputs_[ch] : static_cast<int>(std::lround(servo(ch, now_us).pos_qus));
            out.push_back(static_cast<std::uint8_t>(value & 0xFF));
            out.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        break;
    case 0x93: {
        bool moving = false;
        // One servo short of its target is enough for a 1. Each channel is stepped to now_us
        // before it is compared, or a finished move would still count as moving.
        for (int ch = 0; ch < kEmulatorChannels; ++ch) moving |= servo(ch, now_us).pos_qus != servos_[ch].target_qus;
        out.push_back(moving ? 1 : 0);
        break;
    }
    case 0xA1:
        out.push_back(static_cast<std::uint8_t>(errors_ & 0xFF));
        out.push_back(static_cast<std::uint8_t>(errors_ >> 8));
        errors_ = 0;
        break;
    case 0xA2:
        for (int ch = 0; ch < kEmulatorChannels; ++ch)
            if (!is_input_[ch]) set_target(ch, home_qus_[ch], now_us);
        break;
    default:
        error(kProtocolError, now_us);
        break;
    }
    command_.clear();
}

// ---- ASCII protocol ----

void Ssc32Emulator::set_input(int input, int reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    inputs_[input] = reading;
}

void Ssc32Emulator::byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) {
    if (b == 27) {
        line_.clear();  // ESC drops the command being typed
    } else if (b == '\r') {
        line(now_us, out);
        line_.clear();
    } else if (b != ' ' && b != '\t' && b != '\n') {
        // Blanks are dropped and letters raised here, so line sees one form only: "#0 p1500"
        // arrives there as "#0P1500".
        line_.push_back(static_cast<char>(std::toupper(b)));
    }
}

void Ssc32Emulator::line(std::int64_t now_us, std::vector<std::uint8_t>& out) {
    const std::string& s = line_;
    std::size_t i = 0;
    // Reads digits from i onwards and leaves i on the first character that is not one; with no
    // digit there the result is 0.
    auto num = [&] {
        int v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
        return v;
    };
    if (s == "VER") {
        // The array's closing zero byte is left out of the answer.
        out.insert(out.end(), kVersion, kVersion + sizeof kVersion - 1);
        return;
    }
    if (!s.empty() && s[0] == '#') {
        struct Group {
            int channel, pulse_us, speed;
        };
        // The whole line is read before any servo is given a target, because the time T holds for
        // all groups wherever it stands. P and S belong to the last # before them.
        std::vector<Group> groups;
        int move_ms = 0;
        while (i < s.size()) {
            if (s[i] == '#') {
                ++i;
                // The pulse starts at -1 so that a group without a P can be told from P0, which
                // switches the servo off.
                groups.push_back({num(), -1, 0});
            } else if (s[i] == 'P' && !groups.empty()) {
                ++i;
                groups.back().pulse_us = num();
            } else if (s[i] == 'S' && !groups.empty()) {
                ++i;
                groups.back().speed = num();
            } else if (s[i] == 'T') {
                ++i;
                move_ms = num();
            } else {
                return;  // malformed: the line is ignored
            }
        }
        for (const Group& g : groups) {
            if (g.pulse_us < 0 || g.channel >= kEmulatorChannels) return;
            const int qus = g.pulse_us == 0 ? 0 : std::clamp(g.pulse_us, 500, 2500) * kQus;
            // each servo takes the slower of the group's time and its own speed
            Servo& sv = servo(g.channel, now_us);
            const double d_us = std::fabs(qus - sv.pos_qus) / kQus;
            // Going from 1000 to 2000 us at S500 takes 1000 * 1000 / 500 = 2000 ms, which beats a
            // T1000. With neither S nor T the time is 0 and the servo moves at its own speed.
            const double own_ms = g.speed > 0 ? d_us * 1000.0 / g.speed : 0;
            const int ms = static_cast<int>(std::ceil(std::max<double>(move_ms, own_ms)));
            set_target(g.channel, qus, now_us, ms);
        }
        return;
    }
    // the manual gives position and input questions lines of their own: a line of both is refused
    const bool positions = s.find("QP") != std::string::npos;
    bool inputs = false;
    for (std::size_t k = 0; k + 1 < s.size(); ++k) inputs |= s[k] == 'V' && s[k + 1] >= 'A' && s[k + 1] <= 'H';
    if (positions && inputs) return;
    while (i < s.size()) {
        // QP has to be tried before the single Q, which would otherwise match its first letter.
        // Several questions on one line are answered in order: "QP0QP1" gives two bytes.
        if (s.compare(i, 2, "QP") == 0) {
            i += 2;
            const int ch = num() % kEmulatorChannels;
            // The answer is in units of 10 us so that it fits one byte: 6020 qus, or 1505 us,
            // gives 150, and a servo without a pulse gives 0.
            out.push_back(static_cast<std::uint8_t>(servo(ch, now_us).pos_qus / (10.0 * kQus)));  // rounded down
        } else if (s[i] == 'Q') {
            ++i;
            bool moving = false;
            for (int ch = 0; ch < kEmulatorChannels; ++ch) moving |= servo(ch, now_us).pos_qus != servos_[ch].target_qus;
            out.push_back(moving ? '+' : '.');
        } else if (s[i] == 'V' && i + 1 < s.size() && s[i + 1] >= 'A' && s[i + 1] <= 'H') {
            const int k = s[i + 1] - 'A';
            i += 2;
            // the first read of an input only starts its conversion
            out.push_back(static_cast<std::uint8_t>(input_read_[k] ? inputs_[k] : (inputs_[k] + 128) & 0xFF));
            input_read_[k] = true;
        } else {
            // An unknown character ends the line, but the answers to the questions before it are
            // still sent.
            return;
        }
    }
}

std::unique_ptr<ControllerEmulator> make_emulator(ServoProtocol protocol) {
    switch (protocol) {
    case ServoProtocol::maestro: return std::make_unique<MaestroEmulator>();
    case ServoProtocol::ssc32: return std::make_unique<Ssc32Emulator>();
    }
    return nullptr;
}

// ---- the in-process link ----

bool EmulatorLink::open(std::string& error) {
    if (!present_) {
        error = "no such device";
        return false;
    }
    open_ = true;
    ++opens_;
    // Answers from before a reopening are not carried over.
    inbox_.clear();
    return true;
}

// The link's time is the later of the test's clock and the moment up to which receive has waited,
// so waiting uses up virtual time without sleeping.
std::int64_t EmulatorLink::now_us() const { return std::max(now_(), clock_us_); }

bool EmulatorLink::send(const std::uint8_t* data, std::size_t n) {
    if (!open_ || !present_) return false;
    const std::int64_t byte_us = byte_time_us(baud_);
    // With the two ends at different rates each byte reaches the emulator as the garbled byte,
    // unless it accepts any rate.
    const bool garbled = !emulator_.any_baud() && baud_ != emulator_.baud();
    const std::int64_t answer_byte_us = byte_time_us(emulator_.any_baud() ? baud_ : emulator_.baud());
    // Sending starts once the bytes of earlier sends are off the line. The call itself does not
    // move the clock; it only works out when each byte arrives. At 9600 baud, four bytes sent at 0
    // are in after 4 * 1041 = 4164 us.
    std::int64_t at = std::max(now_us(), out_free_us_);
    std::vector<std::uint8_t> answer;
    for (std::size_t i = 0; i < n; ++i) {
        at += byte_us;
        const std::uint8_t b = garbled ? kGarbledByte : data[i];
        sent_at_.push_back(at);
        // Bytes go in one at a time, each with its own arrival time, so that a servo starts and an
        // answer is timed from the byte that completed the command.
        answer = emulator_.take(&b, 1, at);
        if (answer.empty()) continue;
        answered_ += answer.size();
        // An answer waits for the emulator's delay and for the answers still on the line before
        // it.
        std::int64_t ready = std::max(in_free_us_, at + emulator_.answer_delay_us());
        for (std::uint8_t a : answer) {
            ready += answer_byte_us;
            if (holding_) {
                held_.push_back({a, ready});
            } else {
                inbox_.push_back({a, ready});
            }
        }
        in_free_us_ = ready;
    }
    out_free_us_ = at;
    return true;
}

void EmulatorLink::hold_answers(bool on) {
    holding_ = on;
    if (on) return;
    const std::int64_t now = now_us();
    // Bytes released from holding count as arriving now, whatever time they were first given.
    for (const Arriving& a : held_) inbox_.push_back({a.byte, now});
    held_.clear();
}

long EmulatorLink::receive(std::uint8_t* data, std::size_t n, unsigned wait_ms) {
    if (!open_ || !present_) return -1;
    // Returns the bytes that arrive within the wait, or -1 on a link that is closed or absent. A
    // full read moves the clock only to its last byte, a short one to the deadline. With a byte
    // due in 3 ms and a wait of 50, asking for one byte takes 3 ms; asking for two takes 50 and
    // returns 1.
    const std::int64_t deadline = now_us() + static_cast<std::int64_t>(wait_ms) * 1000;
    std::size_t got = 0;
    while (got < n && !inbox_.empty() && inbox_.front().at_us <= deadline) {
        clock_us_ = std::max(clock_us_, inbox_.front().at_us);
        data[got++] = inbox_.front().byte;
        inbox_.pop_front();
    }
    if (got < n) clock_us_ = std::max(clock_us_, deadline);
    return static_cast<long>(got);
}

void EmulatorLink::discard_input() {
    // Only bytes that have arrived by now are dropped; an answer still on its way comes in later.
    const std::int64_t now = now_us();
    while (!inbox_.empty() && inbox_.front().at_us <= now) inbox_.pop_front();
}

bool AnsweringLink::send(const std::uint8_t* data, std::size_t n) {
    // The callback sees the bytes of one send together, and what it returns can be read at once.
    const std::vector<std::uint8_t> a = answer_(std::vector<std::uint8_t>(data, data + n));
    inbox_.insert(inbox_.end(), a.begin(), a.end());
    return true;
}

long AnsweringLink::receive(std::uint8_t* data, std::size_t n, unsigned) {
    // The wait is ignored: an empty inbox gives 0 straight away.
    const std::size_t k = std::min(n, inbox_.size());
    std::copy(inbox_.begin(), inbox_.begin() + static_cast<long>(k), data);
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<long>(k));
    return static_cast<long>(k);
}

// ---- the pseudo-terminal ----

PtyController::PtyController(ControllerEmulator& emulator, bool paced) : emulator_(emulator), paced_(paced) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // A failure here or below leaves no thread running and master_ negative, which the destructor
    // allows for.
    if (master_ < 0) return;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || !::ptsname(master_)) {
        ::close(master_);
        master_ = -1;
        return;
    }
    device_ = ::ptsname(master_);
    // Holding the device end open keeps the terminal from reporting a hang-up whenever the port
    // under test closes it, so that port can be opened again.
    keep_open_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (keep_open_ >= 0 && ::tcgetattr(keep_open_, &tio) == 0) {
        ::cfmakeraw(&tio);  // no echo of the answers before the port under test sets the same
        ::tcsetattr(keep_open_, TCSANOW, &tio);
    }
    // Started last, since serve uses the descriptors set up above. The thread calls the emulator
    // until it is joined, so the emulator must outlive this object.
    thread_ = std::thread([this] { serve(); });
}

PtyController::~PtyController() {
    {
        std::lock_guard<std::mutex> lock(stop_mutex_);
        stop_ = true;
    }
    // The thread must have ended before the descriptors it polls and writes are closed.
    if (thread_.joinable()) thread_.join();
    if (keep_open_ >= 0) ::close(keep_open_);
    if (master_ >= 0) ::close(master_);
}

std::int64_t PtyController::now_us() {
    using namespace std::chrono;
    // The steady clock is also the one sleep_until_us counts on; the two have to agree for the
    // paced times to mean anything.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

void sleep_until_us(std::int64_t us) {
    using namespace std::chrono;
    std::this_thread::sleep_until(steady_clock::time_point(microseconds(us)));
}

}  // namespace

void PtyController::serve() {
    std::uint8_t buffer[256];
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(stop_mutex_);
            if (stop_) return;
        }
        // The poll lasts 5 ms at most, so that a stop is noticed soon, and less when an answer
        // byte is due earlier: one due in 2.4 ms gives a wait of 2.
        int wait_ms = 5;
        if (!outbox_.empty()) {
            send_due(now_us());
            if (!outbox_.empty())
                wait_ms = static_cast<int>(std::clamp<std::int64_t>((outbox_.front().at_us - now_us()) / 1000, 0, 5));
        }
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, wait_ms) <= 0 || !(p.revents & POLLIN)) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        if (paced_) {
            serve_paced(buffer, static_cast<std::size_t>(n), now_us());
            continue;
        }
        // Without pacing, all the bytes read are handled at once and the answer is written in one
        // piece, with no delay between bytes.
        const std::vector<std::uint8_t> answer = emulator_.take(buffer, static_cast<std::size_t>(n), now_us());
        if (!answer.empty() && ::write(master_, answer.data(), answer.size()) < 0) continue;
    }
}

void PtyController::send_due(std::int64_t until_us) {
    // The limit may lie in the future: each byte is then slept for and written at its own time,
    // and later ones stay queued. The queue needs no lock here, as serve, send_due and serve_paced
    // all run on the one thread.
    while (!outbox_.empty() && outbox_.front().at_us <= until_us) {
        sleep_until_us(outbox_.front().at_us);
        const ssize_t written = ::write(master_, &outbox_.front().byte, 1);
        (void)written;  // a host gone away reads nothing more
        outbox_.pop_front();
    }
}

void PtyController::serve_paced(const std::uint8_t* data, std::size_t n, std::int64_t read_us) {
    const std::int64_t byte_us = byte_time_us(emulator_.baud());
    for (std::size_t i = 0; i < n; ++i) {
        // a byte written by the host has arrived a byte time later, after the bytes before it;
        // the answers meanwhile go on coming back (the line is full duplex)
        in_free_us_ = std::max(read_us, in_free_us_) + byte_us;
        // Answer bytes due before this byte has arrived go out first; sleeping first would hold
        // them back.
        send_due(in_free_us_);
        sleep_until_us(in_free_us_);
        const std::vector<std::uint8_t> answer = emulator_.take(&data[i], 1, in_free_us_);
        // A new answer follows the one before it on the line, or the emulator's delay after the
        // question if that is later.
        std::int64_t at = std::max(out_free_us_, in_free_us_ + emulator_.answer_delay_us());
        for (std::uint8_t b : answer) {
            // each byte is written once it has wholly arrived at the host's end
            at += byte_us;
            outbox_.push_back({b, at});
        }
        if (!answer.empty()) out_free_us_ = at;
    }
}

}  // namespace armpanel
