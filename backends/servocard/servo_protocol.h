// The two servo controllers' serial protocols as pure functions: the bytes of a command or a
// question, and the value an answer carries. Pulses are in quarter-microseconds throughout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace armpanel {

enum class ServoProtocol {
    maestro,  // compact binary protocol: Set Target 0x84, Get Position 0x90
    ssc32,    // ASCII protocol: #<ch>P<pw>T<ms>, QP<ch>, VA..VH
};

constexpr int kQuartersPerUs = 4;
constexpr int kMaestroChannels = 24;     // servo or input channels 0..23
constexpr int kMaestroInputMax = 1023;   // an input channel reads 0..1023
constexpr int kSsc32Channels = 32;       // servo channels 0..31
constexpr int kSsc32Inputs = 8;          // analog inputs A..H, read 0..255
constexpr int kSsc32PulseUnitUs = 10;    // QP answers the pulse in units of 10 us
constexpr int kMaestroTargetMaxQus = 0x3FFF;  // 14 bits in two 7-bit bytes
constexpr int kSsc32MoveMaxMs = 65535;
constexpr int kByteMax = 255;

int servo_channels(ServoProtocol p);
int servo_inputs(ServoProtocol p);  // inputs a channel's feedback or the teaching device can read

// Sets channel's pulse; move_ms is the time the ASCII protocol gives the move (0: at once).
std::vector<std::uint8_t> encode_target(ServoProtocol p, int channel, int pulse_qus, int move_ms);

// A question to the controller and how many bytes answer it.
struct ServoQuery {
    std::vector<std::uint8_t> bytes;
    std::size_t answer_bytes;
};
// The pulse a servo channel is sending now.
ServoQuery encode_position_query(ServoProtocol p, int channel);
// The reading of analog input `input` (a channel set up as an input on the binary protocol).
ServoQuery encode_input_query(ServoProtocol p, int input);

// The pulse in an answer to encode_position_query, in quarter-microseconds.
int decode_position_qus(ServoProtocol p, const std::uint8_t* answer);
// The reading in an answer to encode_input_query, scaled to 0..255.
int decode_input(ServoProtocol p, const std::uint8_t* answer);

}  // namespace armpanel
