// A sequence played on the servo arm that a servo.txt describes: each line's move planned as the
// servo card plans it (all axes arriving together under their limits as the controller holds
// them), sent when playback sends it by the program's clock, and started from where the arm is
// then, which is short of the last line when a hold ends before its move does.
#pragma once
#include <string>
#include <vector>

#include "arm/pos.h"
#include "backends/servocard/servo_map.h"
#include "motion/move_planner.h"

namespace armpanel {

// servo.txt read for whichever protocol takes it, and that protocol; false with the reasons in error.
// `notes`: what the file gives twice (the later line taken), when it is read.
bool read_servo_file(const std::string& path, ServoMap& map, ServoProtocol& protocol, std::string& error,
                     std::vector<std::string>& notes);

struct LineMove {
    double start_s;  // when the line's move leaves for the controller
    double dwell_s;  // how long playback holds it
    double move_s;   // how long the arm takes to reach it
    double from_qus[kAxes];
    double to_qus[kAxes];
    GroupPlan plan;  // one servo per axis
};

struct ServoRun {
    std::vector<LineMove> lines;
    double dwells_s = 0;   // the whole run as playback times it
    double settled_s = 0;  // when the arm has reached the last line
};

// From the start of playback on the first line, which the arm is taken to stand at.
ServoRun servo_run(const std::vector<pos>& poses, const ServoMap& map, ServoProtocol protocol);
// Axis k's value along the run at time t (0..255, fractional).
double arm_value_at(const ServoRun& run, const ServoMap& map, int axis, double t_s);
// The same `s` seconds after one line is sent.
double line_value_at(const LineMove& line, const ServoMap& map, int axis, double s);

}  // namespace armpanel
