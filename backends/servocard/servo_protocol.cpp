/*
 * Translates servo targets, limits and questions into the bytes of two controller protocols, and
 * their answers back into readings. Each protocol has a namespace of encoders and decoders, and
 * its row in kDialects gathers them with the controller's counts, units and rates. Callers get a
 * row from servo_dialect and work through its function pointers, so they need not know which
 * protocol is in use. The functions hold no state and do no input or output of their own. Pulses
 * pass through here in quarter-microseconds, whatever unit the line uses.
 */
#include "backends/servocard/servo_protocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace armpanel {
namespace {

constexpr std::uint8_t kSeven = 0x7F;

std::vector<std::uint8_t> ascii(const std::string& text) { return {text.begin(), text.end()}; }

bool plausible_pulse(int qus) {
    return qus >= kPlausiblePulseMinUs * kQuartersPerUs && qus <= kPlausiblePulseMaxUs * kQuartersPerUs;
}

// Compact binary protocol.
namespace compact {

constexpr std::uint8_t kSetTarget = 0x84;
constexpr std::uint8_t kSetSpeed = 0x87;
constexpr std::uint8_t kSetAcceleration = 0x89;
constexpr std::uint8_t kGetPosition = 0x90;
constexpr std::uint8_t kGetErrors = 0xA1;
constexpr std::uint8_t kRateDetection = 0xAA;  // also the start of a device-addressed packet
constexpr std::uint8_t kFactoryDevice = 12;

// Data bytes keep their top bit clear, which sets them apart from command bytes. Only 14 bits of
// the value are sent, low seven first: 6000 goes out as 112 then 46, since 46 * 128 + 112 = 6000.
std::vector<std::uint8_t> seven_bit_command(std::uint8_t command, int channel, int value) {
    return {command, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(value & kSeven),
            static_cast<std::uint8_t>((value >> 7) & kSeven)};
}

bool input_number(std::string_view word, int& out) { return whole_number(word, 0, kMaestroChannels - 1, out); }

// The move time is not used: this protocol's row carries no group time, and speeds go out through
// encode_speed.
std::vector<std::uint8_t> encode_targets(const std::vector<ServoTarget>& targets, int) {
    std::vector<std::uint8_t> out;
    for (const ServoTarget& t : targets) {
        // Clamped before it is split, because bits above the fourteenth would be dropped and leave
        // a quite different pulse.
        const auto c = seven_bit_command(kSetTarget, t.channel, std::clamp(t.pulse_qus, 0, kMaestroTargetMaxQus));
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

std::vector<std::uint8_t> encode_speed(int channel, int units) { return seven_bit_command(kSetSpeed, channel, units); }
std::vector<std::uint8_t> encode_accel(int channel, int units) {
    return seven_bit_command(kSetAcceleration, channel, units);
}

ServoQuery encode_questions(const std::vector<ServoQuestion>& questions) {
    ServoQuery q;
    for (const ServoQuestion& s : questions) {
        // The error question names no channel and is one byte long. Inputs share the position
        // command with servos, because here an input is a channel.
        if (s.kind == ServoQuestion::Kind::errors) {
            q.bytes.push_back(kGetErrors);
        } else {
            q.bytes.push_back(kGetPosition);
            q.bytes.push_back(static_cast<std::uint8_t>(s.number));
        }
        q.answer_bytes += 2;
    }
    return q;
}

std::size_t answer_bytes(ServoQuestion::Kind) { return 2; }

ServoReading decode(const ServoQuestion& question, const std::uint8_t* answer) {
    // The caller must supply two bytes, the count answer_bytes gives.
    const int raw = answer[0] | (answer[1] << 8);  // low byte first, eight bits each
    switch (question.kind) {
    case ServoQuestion::Kind::position:
        // Zero is tested before plausibility, so a channel with its pulse off is not taken for a
        // garbled answer.
        if (raw == 0) return {ServoReading::Kind::no_pulse};
        if (!plausible_pulse(raw)) return {ServoReading::Kind::impossible, raw};
        return {ServoReading::Kind::value, raw};
    case ServoQuestion::Kind::input:
        // Inputs from this number on are digital and read just their two ends, so a value in
        // between cannot be a true reading.
        if (question.number >= kMaestroAnalogInputs) {
            if (raw != 0 && raw != kMaestroInputMax) return {ServoReading::Kind::impossible, raw};
        } else if (raw > kMaestroInputMax) {
            return {ServoReading::Kind::impossible, raw};
        }
        // Scaled to 0..255 with half the divisor added to round to nearest; the largest raw value
        // gives exactly 255.
        return {ServoReading::Kind::value, (raw * kByteMax + kMaestroInputMax / 2) / kMaestroInputMax};
    case ServoQuestion::Kind::errors:
        return {ServoReading::Kind::value, raw};
    }
    return {ServoReading::Kind::impossible, raw};
}

}  // namespace compact

// ASCII protocol.
namespace text {

bool input_number(std::string_view word, int& out) {
    // A letter in either case is tried first, so "h" gives 7; a single digit falls through to the
    // number check below.
    if (word.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        if (c >= 'A' && c < 'A' + kSsc32Inputs) {
            out = c - 'A';
            return true;
        }
    }
    return whole_number(word, 0, kSsc32Inputs - 1, out);
}

std::vector<std::uint8_t> encode_targets(const std::vector<ServoTarget>& targets, int move_ms) {
    std::string line;
    for (const ServoTarget& t : targets) {
        // Rounded to the nearest whole microsecond, with halves going up: 6001 quarters give 1500
        // and 6002 give 1501. A negative pulse is sent as 0.
        const int pulse_us = (std::max(t.pulse_qus, 0) + kQuartersPerUs / 2) / kQuartersPerUs;
        line.append("#").append(std::to_string(t.channel)).append("P").append(std::to_string(pulse_us));
        // S belongs to the target just before it, and is left out at 0, which stands for no limit.
        if (t.speed_us_per_s > 0) line.append("S").append(std::to_string(std::min(t.speed_us_per_s, kSsc32SpeedMax)));
    }
    // T covers the whole group, so it comes once, after the last target: "#0P1500S300#1P1200T500".
    if (move_ms > 0) line.append("T").append(std::to_string(std::min(move_ms, kSsc32MoveMaxMs)));
    return ascii(line.append("\r"));
}

ServoQuery encode_questions(const std::vector<ServoQuestion>& questions) {
    std::string line;
    for (const ServoQuestion& s : questions) {
        if (s.kind == ServoQuestion::Kind::position) line.append("QP").append(std::to_string(s.number));
        // Inputs are asked for by letter, so input 1 is "VB", although settings may also give it
        // as a number.
        if (s.kind == ServoQuestion::Kind::input) line.append("V").push_back(static_cast<char>('A' + s.number));
    }
    return {ascii(line.append("\r")), questions.size()};
}

std::size_t answer_bytes(ServoQuestion::Kind) { return 1; }

ServoReading decode(const ServoQuestion& question, const std::uint8_t* answer) {
    // Returned before the zero test below, since 0 is a valid input level but means no pulse for a
    // position.
    if (question.kind == ServoQuestion::Kind::input) return {ServoReading::Kind::value, answer[0]};
    if (answer[0] == 0) return {ServoReading::Kind::no_pulse};
    // the middle of the 10 us step the byte names; the controller's pulses are 500-2500 us
    const int qus = (answer[0] * kSsc32PulseUnitUs + kSsc32PulseUnitUs / 2) * kQuartersPerUs;
    // The limits are tested on the byte, not on qus: the middle of the top step, 2505 us, would
    // fail a 2500 us limit though the byte is valid. Byte 150 reads as 1505 us, or 6020 quarters.
    if (answer[0] < kSsc32PulseMinUs / kSsc32PulseUnitUs || answer[0] > kSsc32PulseMaxUs / kSsc32PulseUnitUs)
        return {ServoReading::Kind::impossible, qus};
    return {ServoReading::Kind::value, qus};
}

}  // namespace text

namespace compact {

std::string input_text(int input) { return "input " + std::to_string(input); }

constexpr std::string_view kErrorNames[] = {
    "serial signal error (noise, or a wrong baud rate)", "serial overrun error", "serial buffer full",
    "serial CRC error", "serial protocol error", "serial timeout", "script stack error", "script call stack error",
    "script program counter error"};
// the TTL port's rate detection byte, as the first of a whole packet of the device-addressed
// form for the factory device number 12: Get Errors (a bare 0xAA would leave a packet unfinished)
constexpr std::uint8_t kConnectQuestion[] = {kRateDetection, kFactoryDevice, kGetErrors & kSeven};

}  // namespace compact

namespace text {

std::string input_text(int input) { return "input " + std::string(1, static_cast<char>('A' + input)); }

constexpr int kBauds[] = {115200, 38400, 9600};

}  // namespace text

// The values are positional, so they must follow the member order of ServoDialect. The ASCII row
// has null speed and acceleration encoders; callers must check has_speed_commands and has_accel
// before using them.
constexpr ServoDialect kDialects[] = {
    {ServoProtocol::maestro, "maestro", "compact binary protocol", kMaestroChannels, kMaestroChannels,
     kMaestroAnalogInputs, "a channel 0 to 23", true, true, {}, compact::input_number, compact::encode_targets,
     compact::encode_speed, compact::encode_accel,
     {kMaestroSpeedUnitUsPerS, kMaestroAccelUnitUsPerS2, kMaestroSpeedMax, kMaestroAccelMax, false},
     compact::encode_questions, compact::answer_bytes, compact::decode, "", compact::kErrorNames, 0,
     compact::kConnectQuestion, compact::input_text, true, false},
    {ServoProtocol::ssc32, "ssc32", "ASCII protocol", kSsc32Channels, kSsc32Inputs, kSsc32Inputs, "0 to 7 or A to H",
     false, false, text::kBauds, text::input_number, text::encode_targets, nullptr, nullptr,
     {1, 0, kSsc32SpeedMax, 0, true},  // S in whole us/s, T for the group
     text::encode_questions, text::answer_bytes, text::decode, "\x1bVER\r", {}, kSsc32PulseUnitUs, {},
     text::input_text, false, true},
};

// Every protocol has its row, in the order of ServoProtocol, and every row the operations it needs:
// a protocol left out, or an operation, does not compile.
constexpr bool rows_whole() {
    if (sizeof(kDialects) / sizeof(kDialects[0]) != kServoProtocols) return false;
    for (int i = 0; i < kServoProtocols; ++i) {
        const ServoDialect& d = kDialects[i];
        // A row's place must equal its enum value, because servo_dialect uses that value as an
        // index.
        if (d.protocol != kAllServoProtocols[i] || static_cast<int>(d.protocol) != i || d.name.empty()) return false;
        if (!d.input_number || !d.encode_targets || !d.encode_questions || !d.answer_bytes || !d.decode || !d.input_text)
            return false;
        // a speed or acceleration sent apart from the moves needs its command
        if (d.has_speed_commands != (d.encode_speed != nullptr) || (d.has_accel && !d.encode_accel)) return false;
    }
    return true;
}
static_assert(rows_whole(), "a servo protocol without its row, out of order, or short of an operation");

}  // namespace

// Indexes without a bounds check, so p must be one of the listed protocols.
const ServoDialect& servo_dialect(ServoProtocol p) { return kDialects[static_cast<int>(p)]; }

// The match is exact, capitals included, and out is left as it was when no name fits.
bool servo_protocol_named(std::string_view name, ServoProtocol& out) {
    for (ServoProtocol p : kAllServoProtocols)
        if (servo_dialect(p).name == name) {
            out = p;
            return true;
        }
    return false;
}

bool whole_number(std::string_view word, int lo, int hi, int& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // Requires the number to fill the word: "12x" stops early, an empty word or a leading plus
    // gives an error, and so does a number too large for int. Since out is written only after this
    // test, callers can pass a field they want kept on failure.
    if (ec != std::errc{} || end != word.data() + word.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

int servo_channels(ServoProtocol p) { return servo_dialect(p).channels; }
int servo_inputs(ServoProtocol p) { return servo_dialect(p).inputs; }

std::int64_t line_time_us(std::size_t bytes, int baud) {
    // Widened to 64 bits before multiplying, so long messages do not overflow. The result is cut
    // to whole microseconds, and a rate of 0 or less gives 0 instead of a division by zero.
    return baud > 0 ? static_cast<std::int64_t>(bytes) * kSerialBitsPerByte * 1'000'000 / baud : 0;
}

}  // namespace armpanel
