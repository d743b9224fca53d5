// The servo controllers' serial protocols, one table of operations per kind: how a group of
// targets, a speed or a question is written, what an answer means and which answers cannot be
// real, the channels and inputs a controller has and the rates it offers. --card, servo.txt, the
// card and the test emulators all read from this table; a further protocol is one more row.
// Pulses are in quarter-microseconds throughout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "motion/controller_units.h"

namespace armpanel {

enum class ServoProtocol {
    maestro,  // compact binary protocol: Set Target 0x84, Get Position 0x90, Get Errors 0xA1
    ssc32,    // ASCII protocol: #<ch>P<pw>S<speed>T<ms>, QP<ch>, VA..VH, VER
};
constexpr int kServoProtocols = 2;
constexpr ServoProtocol kAllServoProtocols[kServoProtocols] = {ServoProtocol::maestro, ServoProtocol::ssc32};

constexpr int kQuartersPerUs = 4;
constexpr int kByteMax = 255;
constexpr int kPlausiblePulseMinUs = 400;   // a servo pulse outside these is no real reading
constexpr int kPlausiblePulseMaxUs = 2600;
constexpr int kMaestroChannels = 24;      // servo or input channels 0..23
constexpr int kMaestroAnalogInputs = 12;  // channels 0..11 read 0..1023; 12..23 are digital
constexpr int kMaestroInputMax = 1023;
constexpr int kMaestroTargetMaxQus = 0x3FFF;  // 14 bits in two 7-bit bytes
constexpr int kMaestroSpeedMax = 0x3FFF;
constexpr int kMaestroAccelMax = 255;
constexpr double kMaestroSpeedUnitUsPerS = 25.0;    // 0.25 us per 10 ms
constexpr double kMaestroAccelUnitUsPerS2 = 312.5;  // 0.25 us per 10 ms per 80 ms
constexpr int kSsc32Channels = 32;       // servo channels 0..31
constexpr int kSsc32Inputs = 8;          // analog inputs A..H, read 0..255
constexpr int kSsc32PulseUnitUs = 10;    // QP answers the pulse in steps of 10 us
constexpr int kSsc32PulseMinUs = 500;    // the pulses it sends, so the only QP answers it gives
constexpr int kSsc32PulseMaxUs = 2500;
constexpr int kSsc32MoveMaxMs = 65535;
constexpr int kSsc32SpeedMax = 65535;
constexpr int kSerialBitsPerByte = 10;   // start, eight data bits, stop

// One servo's part of a group move.
struct ServoTarget {
    int channel;
    int pulse_qus;
    int speed_us_per_s = 0;  // the ASCII protocol's S (0: none given)
};

// Questions asked together and how many bytes answer them, in order.
struct ServoQuestion {
    enum class Kind { position, input, errors } kind;
    int number;  // channel or input
};
struct ServoQuery {
    std::vector<std::uint8_t> bytes;
    std::size_t answer_bytes = 0;
};

// What one answer says.
struct ServoReading {
    enum class Kind {
        value,      // a pulse in quarter-microseconds, or an input scaled to 0..255
        no_pulse,   // the servo gets no pulse: not a reading
        impossible  // no real controller answers this
    } kind;
    int value = 0;
};

// A protocol's row of the table. Every row is checked as the program is compiled: one for each
// protocol, in the order of ServoProtocol, with every operation it needs.
struct ServoDialect {
    ServoProtocol protocol;        // the row's own
    std::string_view name;         // as --card names it: "maestro:PORT"
    std::string_view description;  // for --help
    int channels;
    int inputs;           // inputs a feedback or teaching channel can read
    int analog_inputs;    // of those, the ones that read a potentiometer (the rest are digital)
    std::string_view input_names;  // how servo.txt names an input, for its messages
    bool has_accel;
    bool has_speed_commands;          // speed set per channel apart from the moves
    std::span<const int> bauds;  // the rates a controller offers, tried in turn without a baud line (empty: the port's own)
    // An input named in servo.txt ("7", or "C" on the ASCII protocol); false when it is none.
    bool (*input_number)(std::string_view word, int& out);
    // The targets of one pass as one command; move_ms > 0 makes the whole group last that long
    // where the protocol can say so.
    std::vector<std::uint8_t> (*encode_targets)(const std::vector<ServoTarget>& targets, int move_ms);
    // Speed and acceleration limits in the controller's own units (only with has_speed_commands).
    std::vector<std::uint8_t> (*encode_speed)(int channel, int units);
    std::vector<std::uint8_t> (*encode_accel)(int channel, int units);
    // What it can be told of a move: whole units of speed and acceleration, or a group's time.
    ControllerUnits units;
    // Questions sent at once; the answers come back in the same order.
    ServoQuery (*encode_questions)(const std::vector<ServoQuestion>& questions);
    std::size_t (*answer_bytes)(ServoQuestion::Kind kind);
    ServoReading (*decode)(const ServoQuestion& question, const std::uint8_t* answer);
    // The firmware question that shows a controller listens at a rate, after whatever it took in
    // at a wrong one (empty: none).
    std::string_view version_question;
    // Names of the error register's bits, lowest first (empty: no error register).
    std::span<const std::string_view> error_names;
    // The step a position answer counts in, in us (0: a whole pulse).
    int position_step_us;
    // Sent first at every connect, answered as the error register (empty: nothing).
    std::span<const std::uint8_t> connect_question;
    // An input as a message names it ("input 3", or "input C" on the ASCII protocol).
    std::string (*input_text)(int input);
    // Its inputs are channels of the controller, which must then drive no servo.
    bool inputs_are_channels;
    // The first reading of an input after power-up is no valid data: taken and dropped at connect.
    bool first_input_reading_void;
};

const ServoDialect& servo_dialect(ServoProtocol p);
// The protocol --card names by this word; false when none.
bool servo_protocol_named(std::string_view name, ServoProtocol& out);

int servo_channels(ServoProtocol p);
int servo_inputs(ServoProtocol p);

// A whole word as a number in lo..hi (channels and inputs here, every number of servo.txt).
bool whole_number(std::string_view word, int lo, int hi, int& out);

// Time on the line for n bytes at baud, in microseconds.
std::int64_t line_time_us(std::size_t bytes, int baud);

}  // namespace armpanel
