#include "backends/servocard/servo_protocol.h"

#include <algorithm>
#include <string>

namespace armpanel {
namespace {

constexpr std::uint8_t kMaestroSetTarget = 0x84;
constexpr std::uint8_t kMaestroGetPosition = 0x90;
constexpr std::uint8_t kSeven = 0x7F;

std::vector<std::uint8_t> ascii(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

int servo_channels(ServoProtocol p) { return p == ServoProtocol::maestro ? kMaestroChannels : kSsc32Channels; }
int servo_inputs(ServoProtocol p) { return p == ServoProtocol::maestro ? kMaestroChannels : kSsc32Inputs; }

std::vector<std::uint8_t> encode_target(ServoProtocol p, int channel, int pulse_qus, int move_ms) {
    if (p == ServoProtocol::maestro) {
        const int target = std::clamp(pulse_qus, 0, kMaestroTargetMaxQus);
        return {kMaestroSetTarget, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(target & kSeven),
                static_cast<std::uint8_t>((target >> 7) & kSeven)};
    }
    const int pulse_us = (std::max(pulse_qus, 0) + kQuartersPerUs / 2) / kQuartersPerUs;
    std::string text = "#";
    text.append(std::to_string(channel)).append("P").append(std::to_string(pulse_us));
    if (move_ms > 0) text.append("T").append(std::to_string(std::min(move_ms, kSsc32MoveMaxMs)));
    return ascii(text.append("\r"));
}

ServoQuery encode_position_query(ServoProtocol p, int channel) {
    if (p == ServoProtocol::maestro) return {{kMaestroGetPosition, static_cast<std::uint8_t>(channel)}, 2};
    std::string text = "QP";
    return {ascii(text.append(std::to_string(channel)).append("\r")), 1};
}

ServoQuery encode_input_query(ServoProtocol p, int input) {
    if (p == ServoProtocol::maestro) return encode_position_query(p, input);
    return {ascii(std::string("V") + static_cast<char>('A' + input) + "\r"), 1};
}

int decode_position_qus(ServoProtocol p, const std::uint8_t* answer) {
    if (p == ServoProtocol::maestro) return answer[0] | (answer[1] << 8);
    return answer[0] * kSsc32PulseUnitUs * kQuartersPerUs;
}

int decode_input(ServoProtocol p, const std::uint8_t* answer) {
    if (p == ServoProtocol::ssc32) return answer[0];
    const int raw = std::min(answer[0] | (answer[1] << 8), kMaestroInputMax);
    return (raw * kByteMax + kMaestroInputMax / 2) / kMaestroInputMax;
}

}  // namespace armpanel
