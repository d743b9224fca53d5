// The mapping file servo.txt: which controller channel drives each axis and with which pulses,
// where each axis's feedback and each teaching-device channel is read from, each servo's speed
// and acceleration limits, the baud rate.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "motion/motion_profile.h"
#include "backends/servocard/servo_protocol.h"
#include "platform/card_registers.h"

namespace armpanel {

constexpr char kServoMapFile[] = "servo.txt";
constexpr int kDefaultPulseLowUs = 1000;   // pulse at axis value 0
constexpr int kDefaultPulseHighUs = 2000;  // pulse at axis value 255
constexpr int kPulseMinUs = 500;           // pulses a setting may name
constexpr int kPulseMaxUs = 2500;
constexpr int kDefaultBaud = 115200;
constexpr int kDefaultMoveMs = 0;          // no least time for a move
constexpr int kAnswerAuto = 0;             // answer_ms unset: worked out from the baud rate
// A controller's own delay over the time on the line: the manuals' longest (5 ms) and a margin
// for a USB frame or a busy machine.
constexpr int kAnswerSlackMs = 5 + 3;
constexpr int kAnswerMinMs = 1;
constexpr int kAnswerMaxMs = 1000;
constexpr int kDefaultSpeedUsPerS = 1000;  // about 90 degrees a second on a hobby servo
constexpr int kSpeedMaxUsPerS = 100000;
constexpr int kAccelMaxUsPerS2 = 80000;    // the compact controller's largest, 255 units
constexpr int kTeachUnwired = kAxisCentre;        // what a teaching-device channel with no input reads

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
    int speed_us_per_s = kDefaultSpeedUsPerS;  // 0: no limit
    int accel_us_per_s2 = 0;                   // 0: none
};

struct TeachMap {
    bool wired = false;  // false: reads kTeachUnwired
    int input = 0;
};

struct ServoMap {
    AxisMap axes[kAxes];
    TeachMap teach[kAxes];
    int baud = kDefaultBaud;
    bool baud_set = false;  // without a baud line a controller that offers several rates is looked for
    int move_ms = kDefaultMoveMs;
    int answer_ms = kAnswerAuto;
};

// Six servos on channels 0..5 at 1000..2000 us, feedback from their pulses, no inputs.
ServoMap default_servo_map();

struct ServoMapRead {
    ServoMap map;
    ServoProtocol protocol = ServoProtocol::maestro;  // the protocol it was read for
    std::vector<std::string> errors;  // "NAME:N: what is wrong", one per line it could not use (the
                                      // first 20, then "NAME: and K more")
    std::vector<std::string> notes;   // "NAME:N: ...": a setting given again, the later line taken
    bool ok() const { return errors.empty(); }
};

struct ServoMapReader;  // a file being read (servo_map.cpp)

// A setting of servo.txt: the word that starts its line, its arguments as a usage line shows
// them, the ranges they take on a protocol's controller (from the constants), what it sets in the
// words docs/servo-controllers.md uses, and its reader ("" when the line is good, else what is
// wrong with it).
struct ServoSetting {
    const char* name;
    const char* arguments;
    std::string (*ranges)(ServoProtocol protocol);
    const char* sets;
    std::string (*read)(ServoMapReader& reader, const std::vector<std::string_view>& words, int line);
};

// Every setting, in the order docs/servo-controllers.md lists them.
std::span<const ServoSetting> servo_settings();

// The setting a line starting with `name` sets; null when none does.
const ServoSetting* find_servo_setting(std::string_view name);
// "usage: NAME ARGUMENTS (RANGES)", as a refused line of that setting is told on that protocol.
std::string servo_setting_usage(const ServoSetting& setting, ServoProtocol protocol);
// What a line starting with a word no setting has is told: the word (escaped) and every setting's name.
std::string unknown_servo_setting(std::string_view word);

// Reads the text of a mapping file over the defaults; the channels and inputs are checked
// against what the protocol's controller has. Errors are named by `name`.
ServoMapRead parse_servo_map(std::string_view text, ServoProtocol protocol, const std::string& name = kServoMapFile);
// Reads the file at path; a missing file gives the defaults, one that cannot be read (not an
// ordinary file, over 1 MiB) an error.
ServoMapRead read_servo_map(const std::string& path, ServoProtocol protocol);

// The file read for whichever protocol takes it (the first in the table that does); the first
// protocol's errors when none does.
ServoMapRead read_servo_map_any(const std::string& path);

// The pulse, in quarter-microseconds, that puts the axis at value 0..255.
int pulse_for(const AxisMap& axis, int value);
// An axis's speed and acceleration limits in microseconds of pulse.
MotionLimits limits_of(const AxisMap& axis);

// The axis value 0..255 nearest to a pulse in quarter-microseconds (clamped at the ends).
int value_for(const AxisMap& axis, int pulse_qus);

}  // namespace armpanel
