#include "backends/servocard/servo_map.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>

#include "platform/line_file.h"

namespace armpanel {
namespace {

constexpr int kBauds[] = {9600, 19200, 38400, 57600, 115200, 230400};

bool number(std::string_view token, int lo, int hi, int& out) { return whole_number(token, lo, hi, out); }

// Reads one line's setting into map; an empty string, or what is wrong with it.
class LineReader {
public:
    LineReader(ServoMap& map, ServoProtocol protocol) : map_(map), protocol_(protocol) {}

    std::string read(const std::vector<std::string_view>& w, int line) {
        const std::string_view key = w[0];
        if (key == "baud") return baud(w);
        if (key == "move_ms") return move_ms(w);
        if (key == "answer_ms") return answer_ms(w);
        if (key == "axis") return axis(w, line);
        if (key == "feedback") return feedback(w, line);
        if (key == "teach") return teach(w, line);
        return "unknown setting '" + std::string(key) + "' (baud, move_ms, answer_ms, axis, feedback, teach)";
    }

    int channel_line[kAxes] = {};   // where each axis's channel was set (0: the default)
    int feedback_line[kAxes] = {};  // where an axis's feedback input was set
    int teach_line[kAxes] = {};

private:
    std::string input_range() const { return std::string(servo_dialect(protocol_).input_names); }
    bool input(std::string_view token, int& out) const { return servo_dialect(protocol_).input_number(token, out); }

    std::string baud(const std::vector<std::string_view>& w) {
        int v = 0;
        if (w.size() != 2 || !number(w[1], 1, 1'000'000, v) || std::find(std::begin(kBauds), std::end(kBauds), v) == std::end(kBauds))
            return "usage: baud 9600|19200|38400|57600|115200|230400";
        map_.baud = v;
        map_.baud_set = true;
        return {};
    }
    std::string move_ms(const std::vector<std::string_view>& w) {
        if (w.size() != 2 || !number(w[1], 0, kSsc32MoveMaxMs, map_.move_ms)) return "usage: move_ms 0 to 65535";
        return {};
    }
    std::string answer_ms(const std::vector<std::string_view>& w) {
        if (w.size() != 2 || !number(w[1], 1, kAnswerMaxMs, map_.answer_ms)) return "usage: answer_ms 1 to 1000";
        return {};
    }
    std::string axis(const std::vector<std::string_view>& w, int line) {
        const std::string usage = "usage: axis 0-5 [channel 0-" + std::to_string(servo_channels(protocol_) - 1) +
                                  "] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; "
                                  "speed 0 to 100000, accel 0 to 80000, 0 for no limit)";
        int a = 0;
        if (w.size() < 4 || !number(w[1], 0, kAxes - 1, a)) return usage;
        const ServoDialect& dialect = servo_dialect(protocol_);
        AxisMap m = map_.axes[a];
        bool channel_set = false;
        for (std::size_t i = 2; i < w.size();) {
            if (w[i] == "channel" && i + 1 < w.size() && number(w[i + 1], 0, servo_channels(protocol_) - 1, m.channel)) {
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
                return usage;
            }
        }
        const std::string below = below_one_unit(m);
        if (!below.empty()) return below;
        map_.axes[a] = m;
        if (channel_set) channel_line[a] = line;
        return {};
    }
    // A limit the controller cannot hold: below its least step, which would have to be rounded up.
    std::string below_one_unit(const AxisMap& m) const {
        const ServoDialect& dialect = servo_dialect(protocol_);
        const ControllerUnits& units = dialect.units;
        auto refuse = [&](const char* what, int value, double unit, const char* per) {
            return std::string(what) + " " + std::to_string(value) + " is below the least the " +
                   std::string(dialect.description) + " controller takes: " + std::to_string(static_cast<int>(std::ceil(unit))) +
                   " " + per + " (0 for no limit)";
        };
        if (m.speed_us_per_s > 0 && m.speed_us_per_s < units.speed_unit) return refuse("speed", m.speed_us_per_s, units.speed_unit, "us/s");
        if (m.accel_us_per_s2 > 0 && m.accel_us_per_s2 < units.accel_unit)
            return refuse("accel", m.accel_us_per_s2, units.accel_unit, "us/s2");
        return {};
    }
    std::string feedback(const std::vector<std::string_view>& w, int line) {
        const std::string usage = "usage: feedback 0-5 position|echo|input N (N " + input_range() + ")";
        int a = 0;
        if (w.size() < 3 || !number(w[1], 0, kAxes - 1, a)) return usage;
        AxisMap& m = map_.axes[a];
        if (w[2] == "position" && w.size() == 3) {
            m.feedback = FeedbackSource::position;
        } else if (w[2] == "echo" && w.size() == 3) {
            m.feedback = FeedbackSource::echo;
        } else if (w[2] == "input" && w.size() == 4 && input(w[3], m.feedback_input)) {
            const int analog = servo_dialect(protocol_).analog_inputs;
            if (m.feedback_input >= analog)
                return "input " + std::string(w[3]) + " is digital, reading only its two ends; a potentiometer needs an "
                       "analog input, 0 to " + std::to_string(analog - 1);
            m.feedback = FeedbackSource::input;
            feedback_line[a] = line;
            return {};
        } else {
            return usage;
        }
        feedback_line[a] = 0;
        return {};
    }
    std::string teach(const std::vector<std::string_view>& w, int line) {
        const std::string usage = "usage: teach 0-5 none|input N (N " + input_range() + ")";
        int k = 0;
        if (w.size() < 3 || !number(w[1], 0, kAxes - 1, k)) return usage;
        TeachMap& t = map_.teach[k];
        if (w[2] == "none" && w.size() == 3) {
            t.wired = false;
            teach_line[k] = 0;
        } else if (w[2] == "input" && w.size() == 4 && input(w[3], t.input)) {
            t.wired = true;
            teach_line[k] = line;
        } else {
            return usage;
        }
        return {};
    }

    ServoMap& map_;
    ServoProtocol protocol_;
};

// Two axes on one channel, or (binary protocol) an input on a channel that drives a servo.
void check_channels(const ServoMap& map, const LineReader& r, ServoProtocol protocol, LineErrors& errors) {
    for (int j = 0; j < kAxes; ++j)
        for (int i = 0; i < j; ++i)
            if (map.axes[i].channel == map.axes[j].channel) {
                const bool later_j = r.channel_line[j] >= r.channel_line[i];
                const int line = std::max(r.channel_line[i], r.channel_line[j]);
                errors.add(line, "channel " + std::to_string(map.axes[i].channel) + " already drives axis " +
                                     std::to_string(later_j ? i : j));
            }
    if (protocol != ServoProtocol::maestro) return;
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

ServoMap default_servo_map() {
    ServoMap map;
    for (int a = 0; a < kAxes; ++a) map.axes[a] = AxisMap{a, kDefaultPulseLowUs, kDefaultPulseHighUs};
    return map;
}

ServoMapRead parse_servo_map(std::string_view text, ServoProtocol protocol, const std::string& name) {
    ServoMapRead result{default_servo_map(), protocol, {}};
    LineReader reader(result.map, protocol);
    LineErrors errors(name);
    for (const TextLine& line : text_lines(text)) {
        const std::string error = reader.read(line.words, line.number);
        if (!error.empty()) errors.add(line.number, error);
    }
    if (errors.empty()) check_channels(result.map, reader, protocol, errors);
    result.errors = errors.lines();
    return result;
}

ServoMapRead read_servo_map(const std::string& path, ServoProtocol protocol) {
    const LineFile file = read_line_file(path);
    if (!file.found) return {default_servo_map(), protocol, {}};
    if (!file.ok()) {
        LineErrors errors(path);
        errors.add_file(file.error);
        return {default_servo_map(), protocol, errors.lines()};
    }
    return parse_servo_map(file.text, protocol, path);
}

ServoMapRead read_servo_map_any(const std::string& path) {
    ServoMapRead first;
    for (ServoProtocol p : kAllServoProtocols) {
        ServoMapRead r = read_servo_map(path, p);
        if (r.ok()) return r;
        if (p == kAllServoProtocols[0]) first = std::move(r);
    }
    return first;
}

int pulse_for(const AxisMap& axis, int value) {
    const int span_qus = (axis.high_us - axis.low_us) * kQuartersPerUs;
    const int offset = (span_qus * value + (span_qus >= 0 ? kByteMax / 2 : -kByteMax / 2)) / kByteMax;
    return axis.low_us * kQuartersPerUs + offset;
}

MotionLimits limits_of(const AxisMap& axis) {
    return {static_cast<double>(axis.speed_us_per_s), static_cast<double>(axis.accel_us_per_s2)};
}

int value_for(const AxisMap& axis, int pulse_qus) {
    const int span_qus = (axis.high_us - axis.low_us) * kQuartersPerUs;
    const double v = static_cast<double>(pulse_qus - axis.low_us * kQuartersPerUs) * kByteMax / span_qus;
    return std::clamp(static_cast<int>(v < 0 ? v - 0.5 : v + 0.5), 0, kByteMax);
}

}  // namespace armpanel
