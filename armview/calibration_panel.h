// The arm window's strip while calibrating, in place of the teaching device's sliders: the joint,
// its pulse and what is still to mark; the joints to take up; the pulse's slider; the buttons that
// mark, accept, save and leave; and the keys that do the same. Layout and drawing only.
#pragma once
#include <string>

#include "picture/canvas.h"

namespace armpanel {

struct Rect;

// The panel's buttons, left to right: the three joints, then the marks and the rest.
enum class CalibrationButton { base, shoulder, elbow, straight, second, end1, end2, accept, save, leave, count };
constexpr int kCalibrationButtons = static_cast<int>(CalibrationButton::count);
constexpr int kCalibrationJointButtons = 3;
constexpr char kCalibrateLabel[] = "Calibrate";  // the teaching panel's button that enters the mode

struct CalibrationPanelLayout {
    int top, width;
    Rect button(CalibrationButton b) const;
    Rect track() const;  // the pulse's slider: across it, the servo's pulses least to most
    // The pulse a press or drag at column x asks for, of the pulses least..most.
    double pulse_at(int x, double least_us, double most_us) const;
};

struct CalibrationPanelLook {
    std::string status;  // "1 shoulder: 1500 us; to mark: straight, 90 deg, ..." or "" (no joint yet)
    std::string note;    // what the last action gave: why it was refused, or what was saved
    double pulse_us = 0, least_us = 0, most_us = 0;
    double second_deg = 0;
    bool marked[4] = {};  // straight, second, end 1, end 2
    bool accepted[kCalibrationJointButtons] = {};
    int joint = -1;
    int pressed = -1;     // the button held down, or -1
    bool operator==(const CalibrationPanelLook&) const = default;
};

void draw_calibration_panel(Canvas& canvas, const CalibrationPanelLayout& layout, const CalibrationPanelLook& look);

}  // namespace armpanel
