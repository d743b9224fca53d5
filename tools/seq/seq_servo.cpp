#include "tools/seq/seq_servo.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/line_file.h"
#include "text/escaped.h"
#include "tools/seq/seq_plot.h"

namespace armpanel {
namespace {

// A line's pose leaves with the last axis's write, a card wait after each.
constexpr double kSendS = kAxes * kCardWaitMs / 1000.0;

// Where axis k is t_s into a line's move, in quarter-microseconds.
double at_qus(const LineMove& line, int k, double t_s) {
    const double done_us = planned_travel(line.plan.servos[static_cast<std::size_t>(k)], t_s);
    return line.from_qus[k] + (line.to_qus[k] > line.from_qus[k] ? 1 : -1) * done_us * kQuartersPerUs;
}

}  // namespace

bool read_servo_file(const std::string& path, ServoMap& map, ServoProtocol& protocol, std::string& error,
                     std::vector<std::string>& notes) {
    // through the settings files' reader: a FIFO or device under the name never holds the tool
    const LineFile file = read_line_file(path);
    if (!file.found || !file.ok()) {
        error = "cannot read " + escaped(path) + ": " + (file.found ? file.error : std::strerror(ENOENT));
        return false;
    }
    const ServoMapRead r = read_servo_map_any(path);
    error.clear();
    for (const std::string& e : r.errors) error += (error.empty() ? "" : "\n") + e;
    map = r.map;
    protocol = r.protocol;
    notes = r.notes;
    return r.ok();
}

ServoRun servo_run(const std::vector<pos>& poses, const ServoMap& map, ServoProtocol protocol) {
    ServoRun run;
    const std::vector<double> starts = line_starts(poses);
    double at[kAxes] = {};        // where the arm is when the next line is sent
    double velocity[kAxes] = {};  // and how fast it goes then, in us/s, signed
    for (std::size_t i = 0; i < poses.size(); ++i) {
        LineMove line{};
        line.start_s = i == 0 ? 0 : starts[i] + kSendS;
        line.dwell_s = dwell_s(poses[i]);
        std::vector<ServoMove> moves;
        for (int k = 0; k < kAxes; ++k) {
            const AxisMap& axis = map.axes[k];
            line.to_qus[k] = pulse_for(axis, poses[i].a[k]);
            line.from_qus[k] = i == 0 ? line.to_qus[k] : at[k];
            const double way = line.to_qus[k] - line.from_qus[k];
            // a servo on its way the same way goes on from its speed
            moves.push_back({way / kQuartersPerUs, limits_of(axis), way * velocity[k] > 0 ? std::fabs(velocity[k]) : 0});
        }
        // the card corrects its moves on the way: by the back end's tick on every screen
        line.plan = plan_group(moves, i == 0 ? 0 : map.move_ms, servo_dialect(protocol).units, OnTheWay::starts);
        line.move_s = 0;
        for (const ServoPlan& s : line.plan.servos) line.move_s = std::max(line.move_s, s.distance > 0 ? s.arrive_s : 0);
        run.settled_s = line.start_s + line.move_s;
        const double next_s = i + 1 < poses.size() ? starts[i + 1] + kSendS : starts[i + 1];
        for (int k = 0; k < kAxes; ++k) {
            at[k] = at_qus(line, k, next_s - line.start_s);
            const double way = line.to_qus[k] - line.from_qus[k];
            velocity[k] = (way >= 0 ? 1 : -1) * planned_speed(line.plan.servos[static_cast<std::size_t>(k)], next_s - line.start_s);
        }
        run.lines.push_back(line);
    }
    run.dwells_s = starts.back();
    return run;
}

double arm_value_at(const ServoRun& run, const ServoMap& map, int axis, double t_s) {
    if (run.lines.empty()) return 0;
    std::size_t i = 0;
    while (i + 1 < run.lines.size() && run.lines[i + 1].start_s <= t_s) ++i;
    return line_value_at(run.lines[i], map, axis, t_s - run.lines[i].start_s);
}

double line_value_at(const LineMove& line, const ServoMap& map, int axis, double s) {
    const double qus = at_qus(line, axis, s);
    const AxisMap& m = map.axes[axis];
    const double span = (m.high_us - m.low_us) * kQuartersPerUs;
    return (qus - m.low_us * kQuartersPerUs) * kByteMax / span;
}

}  // namespace armpanel
