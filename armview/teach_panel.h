// The teaching device's strip under the arm view: one slider per channel with its value, and
// the "Centre" button; on a card the sliders cannot teach, a line saying where the teaching
// device is read from. Layout and drawing only; the arm view model handles the input.
#pragma once
#include <string>

#include <optional>

#include "armview/calibration_panel.h"
#include "picture/canvas.h"
#include "armview/teach_device.h"

namespace armpanel {

constexpr int kTeachPanelHeight = 148;
constexpr int kSliderPitch = 22;   // one row per channel
constexpr int kSliderHeight = 16;
constexpr int kSliderKnobWidth = 10;
constexpr char kCentreLabel[] = "Centre";
constexpr char kEngageLabel[] = "Engage";  // in Centre's place, while the card holds axes released

struct Rect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Where the panel's parts lie in a window of width `width` whose panel starts at row `top`.
struct TeachPanelLayout {
    int top, width;
    Rect row(int channel) const;      // the whole row: label, track and value; takes the wheel
    Rect track(int channel) const;    // the part a drag follows
    Rect centre_button() const;
    Rect calibrate_button() const;  // enters the calibration mode, where the card offers it
    // The value a press or drag at column x gives.
    int value_at(int channel, int x) const;
};

struct TeachPanelLook {
    const char* teach_source;  // null: the sliders teach; else the line shown in their place
    int values[kTeachChannels];
    int dragged;          // channel being dragged, or -1
    bool centre_pressed;
    bool pad_connected;
    std::string status;   // under the sliders: the gamepad's mode and where the tip is, or ""
    std::string released; // beside teach_source: the axes the card holds released and why, or ""
    bool calibrate_pressed = false;
    bool calibration_offered = false;  // the card holds servos for calibrating: its button shown
    std::optional<CalibrationPanelLook> calibration;  // calibrating: that panel in this one's place
    bool operator==(const TeachPanelLook&) const = default;
};

void draw_teach_panel(Canvas& canvas, const TeachPanelLayout& layout, const TeachPanelLook& look);

}  // namespace armpanel
