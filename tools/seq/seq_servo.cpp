#include "tools/seq/seq_servo.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/line_file.h"
#include "text/escaped.h"
#include "tools/seq/seq_plot.h"

namespace armpanel {

bool read_servo_file(const std::string& path, ServoMap& map, std::string& error) {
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
    return r.ok();
}

ServoRun servo_run(const std::vector<pos>& poses, const ServoMap& map) {
    ServoRun run;
    double at[kAxes] = {};  // where the arm is when the next line is sent
    for (std::size_t i = 0; i < poses.size(); ++i) {
        LineMove line{};
        line.start_s = run.dwells_s;
        line.dwell_s = dwell_s(poses[i]);
        std::vector<AxisMove> moves;
        for (int k = 0; k < kAxes; ++k) {
            const AxisMap& axis = map.axes[k];
            line.to_qus[k] = pulse_for(axis, poses[i].a[k]);
            line.from_qus[k] = i == 0 ? line.to_qus[k] : at[k];
            moves.push_back({std::fabs(line.to_qus[k] - line.from_qus[k]) / kQuartersPerUs, limits_of(axis)});
        }
        line.move_s = i == 0 ? 0 : group_time_s(moves, map.move_ms / 1000.0);
        for (int k = 0; k < kAxes; ++k) {
            line.paced[k] = limits_of(map.axes[k]);
            if (line.move_s > 0) line.paced[k].speed = speed_for_time(moves[static_cast<std::size_t>(k)].distance, line.move_s, line.paced[k].accel);
        }
        run.lines.push_back(line);
        run.dwells_s += line.dwell_s;
        run.settled_s = line.start_s + line.move_s;
        for (int k = 0; k < kAxes; ++k) {
            const double d_us = std::fabs(line.to_qus[k] - line.from_qus[k]) / kQuartersPerUs;
            const double done = travelled(d_us, line.paced[k], line.dwell_s);
            at[k] = line.from_qus[k] + (line.to_qus[k] > line.from_qus[k] ? 1 : -1) * done * kQuartersPerUs;
        }
    }
    return run;
}

double arm_value_at(const ServoRun& run, const ServoMap& map, int axis, double t_s) {
    if (run.lines.empty()) return 0;
    std::size_t i = 0;
    while (i + 1 < run.lines.size() && run.lines[i + 1].start_s <= t_s) ++i;
    return line_value_at(run.lines[i], map, axis, t_s - run.lines[i].start_s);
}

double line_value_at(const LineMove& line, const ServoMap& map, int axis, double s) {
    const double d_us = std::fabs(line.to_qus[axis] - line.from_qus[axis]) / kQuartersPerUs;
    const double done = travelled(d_us, line.paced[axis], s);
    const double qus = line.from_qus[axis] + (line.to_qus[axis] > line.from_qus[axis] ? 1 : -1) * done * kQuartersPerUs;
    const AxisMap& m = map.axes[axis];
    const double span = (m.high_us - m.low_us) * kQuartersPerUs;
    return (qus - m.low_us * kQuartersPerUs) * kByteMax / span;
}

}  // namespace armpanel
