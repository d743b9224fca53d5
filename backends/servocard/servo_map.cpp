/*
 * Turns the text of a mapping file into a ServoMap, and converts between axis values and pulses
 * with the result. Parsing starts from the defaults and goes line by line: the first word picks a
 * row of kServoSettings, and that row's reader checks the other words against the protocol's
 * dialect and writes into the map through a shared ServoMapReader. The reader also keeps the line
 * numbers that set channels and inputs, because clashes between axes can be judged only after the
 * last line. Errors and notes are gathered as text, so one pass reports several bad lines.
 */
#include "backends/servocard/servo_map.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>

#include "platform/line_file.h"

namespace armpanel {
namespace {

// Kept in rising order: read_baud takes the first and last entries as the bounds of its number
// check.
constexpr int kBauds[] = {9600, 19200, 38400, 57600, 115200, 230400};

bool number(std::string_view token, int lo, int hi, int& out) { return whole_number(token, lo, hi, out); }

std::string range(int lo, int hi, const char* between = " to ") { return std::to_string(lo) + between + std::to_string(hi); }
std::string axis_range() { return range(0, kAxes - 1, "-"); }
std::string input_range(ServoProtocol p) { return std::string(servo_dialect(p).input_names); }

}  // namespace

using Words = std::vector<std::string_view>;

// A file being read: the map it fills, and the lines that set what check_channels looks at again.
struct ServoMapReader {
    // Refers to the map inside parse_servo_map's result, so what a reader writes is in the result
    // at once.
    ServoMap& map;
    const ServoProtocol protocol;
    // Set by read_line before it calls a reader. usage() dereferences it without a null test, so a
    // reader must be reached through read_line.
    const ServoSetting* setting = nullptr;  // the one being read
    int channel_line[kAxes] = {};   // where each axis's channel was set (0: the default)
    int feedback_line[kAxes] = {};  // where an axis's feedback input was set
    int teach_line[kAxes] = {};

    std::string usage() const { return servo_setting_usage(*setting, protocol); }
    bool input(std::string_view token, int& out) const { return servo_dialect(protocol).input_number(token, out); }
};

namespace {

// A limit the controller cannot hold: below its least step, which would have to be rounded up.
std::string below_one_unit(const AxisMap& m, ServoProtocol protocol) {
    // A limit of 0 means none and passes. The unit is rounded up in the message, so the value it
    // names is one that would be accepted: a unit of 12.5 is told as 13.
    const ServoDialect& dialect = servo_dialect(protocol);
    const ControllerUnits& units = dialect.units;
    auto refuse = [&](const char* what, int value, double unit, const char* per) {
        return std::string(what) + " " + std::to_string(value) + " is below the least the " + std::string(dialect.description) +
               " controller takes: " + std::to_string(static_cast<int>(std::ceil(unit))) + " " + per + " (0 for no limit)";
    };
    if (m.speed_us_per_s > 0 && m.speed_us_per_s < units.speed_unit) return refuse("speed", m.speed_us_per_s, units.speed_unit, "us/s");
    if (m.accel_us_per_s2 > 0 && m.accel_us_per_s2 < units.accel_unit) return refuse("accel", m.accel_us_per_s2, units.accel_unit, "us/s2");
    return {};
}

std::string read_axis(ServoMapReader& r, const Words& w, int line) {
    int a = 0;
    // Four words are the least a useful line has: the setting, the axis, one part's name and its
    // value.
    if (w.size() < 4 || !number(w[1], 0, kAxes - 1, a)) return r.usage();
    const ServoDialect& dialect = servo_dialect(r.protocol);
    // The line is read into a copy, written back only when all of it is good, so a refused line
    // cannot leave half its values in the map. Starting from the current map keeps what earlier
    // lines set for this axis.
    AxisMap m = r.map.axes[a];
    bool channel_set = false;
    // Each branch moves past a part's name and its values, so the parts may come in any order. If
    // a part is repeated within the line, its last value stands.
    for (std::size_t i = 2; i < w.size();) {
        if (w[i] == "channel" && i + 1 < w.size() && number(w[i + 1], 0, servo_channels(r.protocol) - 1, m.channel)) {
            channel_set = true;
            i += 2;
        } else if (w[i] == "pulse" && i + 2 < w.size() && number(w[i + 1], kPulseMinUs, kPulseMaxUs, m.low_us) &&
                   number(w[i + 2], kPulseMinUs, kPulseMaxUs, m.high_us) && m.low_us != m.high_us) {
            i += 3;
        } else if (w[i] == "speed" && i + 1 < w.size() && number(w[i + 1], 0, kSpeedMaxUsPerS, m.speed_us_per_s)) {
            i += 2;
        } else if (w[i] == "accel" && !dialect.has_accel) {
            return "the " + std::string(dialect.description) + " controller has no acceleration limit";
        } else if (w[i] == "accel" && i + 1 < w.size() && number(w[i + 1], 0, kAccelMaxUsPerS2, m.accel_us_per_s2)) {
            i += 2;
        } else {
            return r.usage();
        }
    }
    // Checked on the finished copy, so limits kept from earlier lines are covered as well.
    if (std::string below = below_one_unit(m, r.protocol); !below.empty()) return below;
    r.map.axes[a] = m;
    // A line that sets only pulses or limits leaves the channel's line number alone; a clash is
    // then reported where the channel was named.
    if (channel_set) r.channel_line[a] = line;
    return {};
}

std::string read_feedback(ServoMapReader& r, const Words& w, int line) {
    int a = 0;
    if (w.size() < 3 || !number(w[1], 0, kAxes - 1, a)) return r.usage();
    AxisMap& m = r.map.axes[a];
    if (w[2] == "position" && w.size() == 3) {
        m.feedback = FeedbackSource::position;
    } else if (w[2] == "echo" && w.size() == 3) {
        m.feedback = FeedbackSource::echo;
    } else if (w[2] == "input" && w.size() == 4 && r.input(w[3], m.feedback_input)) {
        // The dialect's input_number accepts digital inputs too, so they are refused here with a
        // message of their own. Analog inputs are numbered from 0, which makes the count the first
        // digital number.
        const int analog = servo_dialect(r.protocol).analog_inputs;
        if (m.feedback_input >= analog)
            return "input " + std::string(w[3]) + " is digital, reading only its two ends; a potentiometer needs an "
                   "analog input, " + range(0, analog - 1);
        m.feedback = FeedbackSource::input;
        r.feedback_line[a] = line;
        return {};
    } else {
        return r.usage();
    }
    // Position and echo read no input, so the line number of an earlier input setting is dropped.
    r.feedback_line[a] = 0;
    return {};
}

std::string read_teach(ServoMapReader& r, const Words& w, int line) {
    int k = 0;
    if (w.size() < 3 || !number(w[1], 0, kAxes - 1, k)) return r.usage();
    TeachMap& t = r.map.teach[k];
    if (w[2] == "none" && w.size() == 3) {
        // The input number may stay from an earlier line; check_channels looks at it only while
        // wired is true.
        t.wired = false;
        r.teach_line[k] = 0;
    } else if (w[2] == "input" && w.size() == 4 && r.input(w[3], t.input)) {
        t.wired = true;
        r.teach_line[k] = line;
    } else {
        return r.usage();
    }
    return {};
}

std::string read_baud(ServoMapReader& r, const Words& w, int) {
    int v = 0;
    // The bounds alone are not enough: 10000 lies between the ends but is not in the list, so the
    // search refuses it.
    if (w.size() != 2 || !number(w[1], kBauds[0], std::end(kBauds)[-1], v) ||
        std::find(std::begin(kBauds), std::end(kBauds), v) == std::end(kBauds))
        return r.usage();
    r.map.baud = v;
    // Set even when the rate named equals the default, so that a chosen 115200 can be told from a
    // file with no baud line.
    r.map.baud_set = true;
    return {};
}

std::string read_move_ms(ServoMapReader& r, const Words& w, int) {
    // The number is written straight into the map, which is sound because whole_number leaves its
    // output alone on failure.
    if (w.size() != 2 || !number(w[1], 0, kSsc32MoveMaxMs, r.map.move_ms)) return r.usage();
    return {};
}

std::string read_answer_ms(ServoMapReader& r, const Words& w, int) {
    // The least value accepted is 1, so a file cannot write kAnswerAuto (0); that value stays only
    // when no such line is given.
    if (w.size() != 2 || !number(w[1], kAnswerMinMs, kAnswerMaxMs, r.map.answer_ms)) return r.usage();
    return {};
}

std::string baud_rates() {
    std::string rates;
    for (int b : kBauds) rates += (rates.empty() ? "" : "|") + std::to_string(b);
    return rates;
}

// The one table behind reading, usage lines and the list in the unknown-setting message, so a new
// row reaches all three. The ranges are functions because channel and input counts depend on the
// protocol.
constexpr ServoSetting kServoSettings[] = {
    {"axis", "A [channel C] [pulse LOW HIGH] [speed US/S] [accel US/S2]",
     [](ServoProtocol p) {
         return "A " + axis_range() + ", C " + range(0, servo_channels(p) - 1, "-") + "; pulses " +
                range(kPulseMinUs, kPulseMaxUs) + " us, not equal; speed " + range(0, kSpeedMaxUsPerS) + ", accel " +
                range(0, kAccelMaxUsPerS2) + ", 0 for no limit";
     },
     "axis A's controller channel, its pulse widths at axis values 0 and 255, its speed and acceleration limits",
     read_axis},
    {"feedback", "A position|echo|input N", [](ServoProtocol p) { return "A " + axis_range() + ", N " + input_range(p); },
     "where axis A's feedback is read: the pulse sent now, the value last sent, or an analog input", read_feedback},
    {"teach", "K none|input N", [](ServoProtocol p) { return "K " + axis_range() + ", N " + input_range(p); },
     "what teaching-device channel K reads: nothing (the centre) or an analog input", read_teach},
    {"baud", "RATE", [](ServoProtocol) { return baud_rates(); }, "the serial line's rate", read_baud},
    {"move_ms", "MS", [](ServoProtocol) { return range(0, kSsc32MoveMaxMs); }, "the least time any move takes",
     read_move_ms},
    {"answer_ms", "MS", [](ServoProtocol) { return range(kAnswerMinMs, kAnswerMaxMs); },
     "the longest wait for an answer once the bytes before it are out", read_answer_ms},
};

// Reads one line's setting into the map; an empty string, or what is wrong with it.
std::string read_line(ServoMapReader& r, const Words& w, int line) {
    // Stored before the reader runs, since the reader's usage line is built from it. The line must
    // have at least one word.
    r.setting = find_servo_setting(w[0]);
    return r.setting ? r.setting->read(r, w, line) : unknown_servo_setting(w[0]);
}

// What a good line sets, one key each: "axis 2 speed", "feedback 0", "baud".
std::vector<std::string> keys_set(const Words& w) {
    const std::string setting(w[0]);
    if (w.size() < 2 || (setting != "axis" && setting != "feedback" && setting != "teach")) return {setting};
    const std::string of = setting + " " + std::string(w[1]);
    if (setting != "axis") return {of};
    std::vector<std::string> keys;
    // Looks at every word without skipping values; on a line already accepted the values are
    // numbers and cannot match a part's name. "axis 2 channel 5 speed 300" gives "axis 2 channel"
    // and "axis 2 speed".
    for (std::size_t i = 2; i < w.size(); ++i)
        for (const char* part : {"channel", "pulse", "speed", "accel"})
            if (w[i] == part) keys.push_back(of + " " + part);
    return keys;
}

// Two axes on one channel, or (binary protocol) an input on a channel that drives a servo.
void check_channels(const ServoMap& map, const ServoMapReader& r, ServoProtocol protocol, LineErrors& errors) {
    for (int j = 0; j < kAxes; ++j)
        for (int i = 0; i < j; ++i)
            if (map.axes[i].channel == map.axes[j].channel) {
                const bool later_j = r.channel_line[j] >= r.channel_line[i];
                const int line = std::max(r.channel_line[i], r.channel_line[j]);
                errors.add(line, "channel " + std::to_string(map.axes[i].channel) + " already drives axis " +
                                     std::to_string(later_j ? i : j));
            }
    // Where inputs are numbered apart from channels, input 2 and channel 2 are different pins and
    // cannot clash.
    if (!servo_dialect(protocol).inputs_are_channels) return;
    auto check_input = [&](int input, int line, const std::string& what) {
        for (int a = 0; a < kAxes; ++a)
            if (map.axes[a].channel == input)
                errors.add(std::max(line, r.channel_line[a]),
                           what + " reads channel " + std::to_string(input) + ", which drives axis " + std::to_string(a));
    };
    for (int a = 0; a < kAxes; ++a)
        if (map.axes[a].feedback == FeedbackSource::input)
            check_input(map.axes[a].feedback_input, r.feedback_line[a], "the feedback of axis " + std::to_string(a));
    for (int k = 0; k < kAxes; ++k)
        if (map.teach[k].wired) check_input(map.teach[k].input, r.teach_line[k], "teaching channel " + std::to_string(k));
}

}  // namespace

std::span<const ServoSetting> servo_settings() { return kServoSettings; }

const ServoSetting* find_servo_setting(std::string_view name) {
    for (const ServoSetting& s : kServoSettings)
        if (name == s.name) return &s;
    return nullptr;
}

std::string unknown_servo_setting(std::string_view word) {
    std::string names;
    for (const ServoSetting& s : kServoSettings) names += (names.empty() ? "" : ", ") + std::string(s.name);
    return "unknown setting '" + std::string(word) + "' (" + names + ")";
}

std::string servo_setting_usage(const ServoSetting& setting, ServoProtocol protocol) {
    return "usage: " + std::string(setting.name) + " " + setting.arguments + " (" + setting.ranges(protocol) + ")";
}

ServoMap default_servo_map() {
    ServoMap map;
    // The members not listed take their defaults from AxisMap: position feedback, the default
    // speed and no acceleration limit.
    for (int a = 0; a < kAxes; ++a) map.axes[a] = AxisMap{a, kDefaultPulseLowUs, kDefaultPulseHighUs};
    return map;
}

ServoMapRead parse_servo_map(std::string_view text, ServoProtocol protocol, const std::string& name) {
    ServoMapRead result{default_servo_map(), protocol, {}, {}};
    ServoMapReader reader{result.map, protocol};
    LineErrors errors(name);
    LineErrors notes(name);
    GivenKeys given;
    for (const TextLine& line : text_lines(text)) {
        const std::string error = read_line(reader, line.words, line.number);
        // A refused line is not entered in given, so a later correct line for the same setting is
        // not noted as a repeat.
        if (!error.empty()) {
            errors.add(line.number, error);
            continue;
        }
        for (const std::string& key : keys_set(line.words))
            if (const int first = given.first_line(key, line.number))
                notes.add(line.number, key + " is given again (first on line " + std::to_string(first) + "); this line is taken");
    }
    // Skipped after an error, because a refused line leaves its axis on the default channel and
    // could show a false clash. If "axis 5" is refused, axis 5 still counts as channel 5 and would
    // collide with an axis moved there.
    if (errors.empty()) check_channels(result.map, reader, protocol, errors);
    result.errors = errors.lines();
    result.notes = notes.lines();
    return result;
}

ServoMapRead read_servo_map(const std::string& path, ServoProtocol protocol) {
    const LineFile file = read_line_file(path);
    if (!file.found) return {default_servo_map(), protocol, {}, {}};
    if (!file.ok()) {
        LineErrors errors(path);
        errors.add_file(file.error);
        return {default_servo_map(), protocol, errors.lines(), {}};
    }
    return parse_servo_map(file.text, protocol, path);
}

ServoMapRead read_servo_map_any(const std::string& path) {
    ServoMapRead first;
    for (ServoProtocol p : kAllServoProtocols) {
        ServoMapRead r = read_servo_map(path, p);
        // A file that suits several protocols gets the first of them, and so does a missing file,
        // whose defaults carry no errors.
        if (r.ok()) return r;
        if (p == kAllServoProtocols[0]) first = std::move(r);
    }
    return first;
}

int pulse_for(const AxisMap& axis, int value) {
    const int span_qus = (axis.high_us - axis.low_us) * kQuartersPerUs;
    // Division cuts toward zero, so half the divisor is added with the span's own sign to round to
    // nearest. For 1000 to 2000 us and value 128, (4000 * 128 + 127) / 255 is 2008, giving 6008;
    // turned round, the offset is -2008 from 8000, giving 5992. Values 0 and 255 land exactly on
    // low and high.
    const int offset = (span_qus * value + (span_qus >= 0 ? kByteMax / 2 : -kByteMax / 2)) / kByteMax;
    return axis.low_us * kQuartersPerUs + offset;
}

MotionLimits limits_of(const AxisMap& axis) {
    return {static_cast<double>(axis.speed_us_per_s), static_cast<double>(axis.accel_us_per_s2)};
}

int value_for(const AxisMap& axis, int pulse_qus) {
    const int span_qus = (axis.high_us - axis.low_us) * kQuartersPerUs;
    // The span must not be 0; read_axis refuses equal pulses for that reason. On a reversed axis
    // both differences are negative, so the quotient is still positive.
    const double v = static_cast<double>(pulse_qus - axis.low_us * kQuartersPerUs) * kByteMax / span_qus;
    // Half is added away from zero because the cast truncates. With 1000 to 2000 us, 6008 gives
    // 128.01 and so 128, while 3000 gives -64, clamped to 0.
    return std::clamp(static_cast<int>(v < 0 ? v - 0.5 : v + 0.5), 0, kByteMax);
}

}  // namespace armpanel
