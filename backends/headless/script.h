// The replay script: parsed whole, up front, into a list of steps the player carries out. Its
// commands, their arguments and what they do are the table of script_commands(); `#` starts a
// comment anywhere on a line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "armview/calibration_mode.h"
#include "armview/teach_device.h"
#include "backends/simcard/simulated_card.h"

namespace armpanel {

constexpr double kScriptMaxSeconds = 1e6;            // longest wait or hold a line may ask
constexpr std::int64_t kButtonSettleUs = 100'000;    // a button change lasts at least 0.1 s
constexpr int kButtonSettleReads = 2;                //  and is seen by two mouse reads
constexpr int kScriptMaxNoise = kAxisMax;            // widest jitter a fault line may ask, in axis units
constexpr double kScriptMaxTipMm = 10000.0;          // farthest a tip line may name, either way
constexpr int kScriptMaxPitchDeg = 180;              // steepest pitch a tip line may name, either way

enum class StepKind { key, move, buttons, wait, simulator, arm, speed, shot, fault, teach, pad, armshot, tip, mount, calibrate };

// What a calibrate line does in the arm window's calibration mode.
enum class CalibrateAction { joint, pulse, nudge, mark, angle, accept, save, leave, turn_angle, verify, verify_all };

struct ScriptStep {
    StepKind kind;
    int line;                  // 1-based line of the script it came from
    int ascii = 0, scan = 0;   // key
    int x = 0, y = 0;          // move
    unsigned press = 0;        // buttons: bits to set (1 left, 2 right, 4 middle)...
    unsigned release = 0;      //   ...and to clear
    std::int64_t us = 0;       // wait; for buttons, the least time before the next step
    std::uint8_t axes[kAxes] = {};  // sim, arm
    double speed = 0;          // speed, axis units per second
    bool instant = false;      // speed instant
    std::string file;          // shot, armshot
    int slider = 0;            // teach: the slider, or -1 for Centre...
    int value = 0;             //   ...and its value
    bool pad_button = false;   // pad: a button (else an axis)...
    int pad_control = 0;       //   ...its number (PadButton or PadAxis)...
    int pad_raw = 0;           //   ...its reading while held; us: how long
    Vec3 tip;                  // tip: the point...
    std::optional<double> pitch;  //   ...and the pitch, if given
    CardFault fault = CardFault::none;  // fault, with the jitter of noise
    int noise = 0;
    int mount_axis = 0;        // mount: the axis...
    TrueMount mount;           //   ...and how its servo truly stands
    CalibrateAction calibrate = CalibrateAction::leave;  // calibrate: what...
    double amount = 0;         //   ...with the axis, pulse, nudge or angle...
    std::optional<double> amount_b;  //   ...the wrist's servo B's pulse or nudge...
    CalibrationMark mark = CalibrationMark::straight;  // ...or the mark
};

struct ScriptParse {
    std::vector<ScriptStep> steps;
    int error_line = 0;  // 0 when the whole script is good
    std::string error;   // what is wrong with that line
    bool ok() const { return error_line == 0; }
};

struct ScriptLine;  // a line being parsed (script.cpp)

// A command of the script: its name, its arguments as a usage line shows them, the ranges they
// take, what it does in the words docs/replay.md uses, and its parser ("" when the line is
// good, else what is wrong with it).
struct ScriptCommand {
    const char* name;
    const char* arguments;
    std::string (*ranges)();  // from the constants; null when there are none
    const char* does;
    std::string (*parse)(ScriptLine& line);
};

// Every command, in the order docs/replay.md lists them.
std::span<const ScriptCommand> script_commands();

// "usage: NAME ARGUMENTS (RANGES)", as a refused line of that command is told.
std::string script_usage(const ScriptCommand& command);

ScriptParse parse_script(std::string_view text);

// The stroke a key name gives (one printable character or a named key); false if none.
bool script_key(std::string_view name, int& ascii, int& scan);

}  // namespace armpanel
