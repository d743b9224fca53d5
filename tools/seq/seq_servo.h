// A sequence played on the servo arm that a servo.txt describes: each line's move paced as the
// servo card paces it (all axes arriving together under their speed and acceleration limits),
// started from where the arm is when the line is sent, which is short of the last line when a
// dwell ends before its move does.
#pragma once
#include <string>
#include <vector>

#include "arm/pos.h"
#include "backends/servocard/servo_map.h"

namespace armpanel {

// servo.txt read for whichever protocol takes it; false with the reasons in error.
bool read_servo_file(const std::string& path, ServoMap& map, std::string& error);

struct LineMove {
    double start_s;  // when playback sends the line
    double dwell_s;
    double move_s;   // how long the arm takes to reach it
    double from_qus[kAxes];
    double to_qus[kAxes];
    MotionLimits paced[kAxes];
};

struct ServoRun {
    std::vector<LineMove> lines;
    double dwells_s = 0;   // the whole run as playback times it
    double settled_s = 0;  // when the arm has reached the last line
};

// From the first line, which the arm is taken to stand at.
ServoRun servo_run(const std::vector<pos>& poses, const ServoMap& map);
// Axis k's value along the run at time t (0..255, fractional).
double arm_value_at(const ServoRun& run, const ServoMap& map, int axis, double t_s);
// The same `s` seconds after one line is sent.
double line_value_at(const LineMove& line, const ServoMap& map, int axis, double s);

}  // namespace armpanel
