// The arm window's strip while calibrating, in place of the teaching device's sliders: the part,
// its pulses and what is still to mark; the parts to take up; the pulse's slider (the wrist's
// two); the buttons that mark, accept, save and leave; and the keys that do the same. Layout and
// drawing only.
#pragma once
#include <string>
#include <vector>

#include "armview/calibration_mode.h"
#include "picture/canvas.h"

namespace armpanel {

struct Rect;

// The panel's buttons, left to right: the parts, then the marks and the rest. The turn's marks
// are the wrist's only.
enum class CalibrationButton {
    base, shoulder, elbow, wrist, gripper,
    straight, second, end1, end2, turn, turn1, turn2,
    accept, verify, save, leave, count
};
constexpr int kCalibrationButtons = static_cast<int>(CalibrationButton::count);
constexpr int kCalibrationPartButtons = 5;
constexpr char kCalibrateLabel[] = "Calibrate";  // the teaching panel's button that enters the mode

// The part button of an axis (3 and 4: the wrist), and the first axis of a part button's part.
int part_button_of(int axis);
int axis_of_part_button(int button);

struct CalibrationPanelLayout {
    int top, width;
    CalibrationPart part = CalibrationPart::joint;  // which marks the strip shows
    int height = 0;  // its rows down to the window's bottom; 0: as many as the sliders' strip
    // A button's place; w 0 for a mark the part does not take.
    Rect button(CalibrationButton b) const;
    Rect track(int servo = 0) const;  // a servo's slider: across it, its pulses least to most
    // The servo whose slider holds the point, or -1.
    int track_at(int x, int y) const;
    // The pulse a press or drag at column x asks of a servo, of the pulses least..most.
    double pulse_at(int x, double least_us, double most_us, int servo = 0) const;
};

struct CalibrationPanelLook {
    std::string status;  // "1 shoulder: 1500 us; to mark: straight, 90 deg, ..." or "" (no part yet)
    std::string note;    // what the last action gave: why it was refused, or what was saved
    CalibrationPart part = CalibrationPart::joint;
    double pulse_us[2] = {}, least_us[2] = {}, most_us[2] = {};
    double second = 0;      // the second angle, the known bend, or the known opening (mm)
    double turn_deg = 0;    // the wrist's known turn
    bool marked[kCalibrationMarks] = {};
    bool accepted[kCalibrationPartButtons] = {};
    int joint = -1;      // the part button taken up, or -1
    int pressed = -1;    // the button held down, or -1
    bool operator==(const CalibrationPanelLook&) const = default;
};

// The rows the strip needs at this width for any part: its buttons, then the longest status, a
// note and the keys' help whole.
int calibration_strip_height(int width);
// The least it takes: its buttons, under the longest status.
int calibration_strip_least_height(int width);

// A line of the strip's text and where it goes: the status (every line of it), the note, the help.
struct CalibrationTextLine {
    int y;
    std::string text;
    enum Kind { status, note, help } kind;
};
std::vector<CalibrationTextLine> calibration_text(const CalibrationPanelLayout& layout, const CalibrationPanelLook& look);

void draw_calibration_panel(Canvas& canvas, const CalibrationPanelLayout& layout, const CalibrationPanelLook& look);

}  // namespace armpanel
