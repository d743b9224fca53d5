// The mapping file servo.txt: which controller channel drives each axis and with which pulses,
// where each axis's feedback and each teaching-device channel is read from, the baud rate.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "backends/servocard/servo_protocol.h"
#include "platform/card_registers.h"

namespace armpanel {

constexpr char kServoMapFile[] = "servo.txt";
constexpr int kServoAxes = kCardAxes;             // axes, and channels of the teaching device
constexpr int kDefaultPulseLowUs = 1000;   // pulse at axis value 0
constexpr int kDefaultPulseHighUs = 2000;  // pulse at axis value 255
constexpr int kPulseMinUs = 500;           // pulses a setting may name
constexpr int kPulseMaxUs = 2500;
constexpr int kDefaultBaud = 115200;
constexpr int kDefaultMoveMs = 0;          // ASCII protocol: each move at the servo's own speed
constexpr int kDefaultAnswerMs = 5;        // longest wait for a controller's answer
constexpr int kAnswerMaxMs = 1000;
constexpr int kTeachUnwired = 128;         // what a teaching-device channel with no input reads

enum class FeedbackSource {
    position,  // the pulse the controller sends now, mapped back to 0..255
    input,     // an analog input wired to the servo's potentiometer
    echo,      // the last value written to the axis
};

struct AxisMap {
    int channel;
    int low_us;   // pulse at 0
    int high_us;  // pulse at 255 (below low_us turns the axis round)
    FeedbackSource feedback = FeedbackSource::position;
    int feedback_input = 0;
};

struct TeachMap {
    bool wired = false;  // false: reads kTeachUnwired
    int input = 0;
};

struct ServoMap {
    AxisMap axes[kServoAxes];
    TeachMap teach[kServoAxes];
    int baud = kDefaultBaud;
    int move_ms = kDefaultMoveMs;
    int answer_ms = kDefaultAnswerMs;
};

// Six servos on channels 0..5 at 1000..2000 us, feedback from their pulses, no inputs.
ServoMap default_servo_map();

struct ServoMapRead {
    ServoMap map;
    std::vector<std::string> errors;  // "NAME:N: what is wrong", one per line it could not use (the
                                      // first 20, then "NAME: and K more")
    bool ok() const { return errors.empty(); }
};

// Reads the text of a mapping file over the defaults; the channels and inputs are checked
// against what the protocol's controller has. Errors are named by `name`.
ServoMapRead parse_servo_map(std::string_view text, ServoProtocol protocol, const std::string& name = kServoMapFile);
// Reads the file at path; a missing file gives the defaults, one that cannot be read (not an
// ordinary file, over 1 MiB) an error.
ServoMapRead read_servo_map(const std::string& path, ServoProtocol protocol);

// The pulse, in quarter-microseconds, that puts the axis at value 0..255.
int pulse_for(const AxisMap& axis, int value);
// The axis value 0..255 nearest to a pulse in quarter-microseconds (clamped at the ends).
int value_for(const AxisMap& axis, int pulse_qus);

}  // namespace armpanel
