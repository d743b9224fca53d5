#include "armview/calibration_panel.h"

#include <algorithm>
#include <cstdio>

#include "armview/teach_panel.h"
#include "platform/font.h"

namespace armpanel {
namespace {

constexpr int kMargin = 10;
constexpr int kButtonGap = 6;
constexpr int kButtonHeight = 18;
constexpr int kStatusY = 8, kJointsY = 24, kTrackY = 48, kMarksY = 70, kNoteY = 96, kHelpY = 112;
constexpr int kTrackHeight = 16;

constexpr std::uint32_t kPanel = rgb(40, 46, 62);
constexpr std::uint32_t kPanelEdge = rgb(90, 96, 110);
constexpr std::uint32_t kLabel = rgb(210, 214, 224);
constexpr std::uint32_t kButton = rgb(120, 126, 140);
constexpr std::uint32_t kButtonPressed = rgb(84, 88, 100);
constexpr std::uint32_t kButtonChosen = rgb(236, 142, 40);
constexpr std::uint32_t kButtonDone = rgb(90, 160, 100);
constexpr std::uint32_t kEdge = rgb(20, 22, 26);
constexpr std::uint32_t kGroove = rgb(24, 26, 32);
constexpr std::uint32_t kKnob = rgb(236, 142, 40);
constexpr std::uint32_t kNote = rgb(255, 200, 120);

constexpr const char* kButtonLabels[kCalibrationButtons] = {"0 base", "1 shoulder", "2 elbow", "Straight", "Angle",
                                                            "End 1",  "End 2",      "Accept",  "Save",     "Leave"};
constexpr const char* kHelp[] = {"0 1 2 joint  Left/Right 1 us, Shift 10  S straight  A angle  [ ] ends",
                                 "+ - angle 5 deg  Enter accept  Ctrl+S save  Esc or Ctrl+F9 leaves"};

}  // namespace

Rect CalibrationPanelLayout::button(CalibrationButton b) const {
    const int i = static_cast<int>(b);
    if (i < kCalibrationJointButtons) {
        const int w = 11 * kGlyphSize + 8;
        return {kMargin + i * (w + kButtonGap), top + kJointsY, w, kButtonHeight};
    }
    const int n = kCalibrationButtons - kCalibrationJointButtons;
    const int w = std::max(1, std::min(72, (width - 2 * kMargin) / n - kButtonGap));
    return {kMargin + (i - kCalibrationJointButtons) * (w + kButtonGap), top + kMarksY, w, kButtonHeight};
}

Rect CalibrationPanelLayout::track() const {
    return {kMargin, top + kTrackY, std::max(width - 2 * kMargin - 10 * kGlyphSize, 20), kTrackHeight};
}

double CalibrationPanelLayout::pulse_at(int x, double least_us, double most_us) const {
    const Rect t = track();
    const double f = std::clamp(static_cast<double>(x - t.x) / (t.w - 1), 0.0, 1.0);
    return least_us + f * (most_us - least_us);
}

void draw_calibration_panel(Canvas& c, const CalibrationPanelLayout& layout, const CalibrationPanelLook& look) {
    fill_rect(c, 0, layout.top, c.width, c.height - layout.top, kPanel);
    fill_rect(c, 0, layout.top, c.width, 1, kPanelEdge);
    const std::string head = "Calibrating " + (look.status.empty() ? std::string("- take up a joint") : look.status);
    draw_text(c, kMargin, layout.top + kStatusY, head.c_str(), kLabel);
    for (int i = 0; i < kCalibrationButtons; ++i) {
        const Rect b = layout.button(static_cast<CalibrationButton>(i));
        const bool mark = i >= kCalibrationJointButtons && i < kCalibrationJointButtons + 4;
        std::uint32_t fill = look.pressed == i ? kButtonPressed : kButton;
        if (i < kCalibrationJointButtons && look.accepted[i]) fill = kButtonDone;
        if (i == look.joint) fill = kButtonChosen;
        if (mark && look.marked[i - kCalibrationJointButtons]) fill = kButtonDone;
        fill_rect(c, b.x, b.y, b.w, b.h, fill);
        frame_rect(c, b.x, b.y, b.w, b.h, kEdge);
        std::string label = kButtonLabels[i];
        if (i == static_cast<int>(CalibrationButton::second)) {
            char angle[32];
            std::snprintf(angle, sizeof angle, "%g deg", look.second_deg);
            label = angle;
        }
        draw_text(c, b.x + (b.w - text_width(label.c_str())) / 2, b.y + (b.h - kGlyphSize) / 2, label.c_str(), kLabel);
    }
    if (look.joint >= 0) {
        const Rect t = layout.track();
        fill_rect(c, t.x, t.y + t.h / 2 - 3, t.w, 6, kGroove);
        const double span = look.most_us - look.least_us;
        const int knob = t.x + static_cast<int>((t.w - 10) * (span > 0 ? (look.pulse_us - look.least_us) / span : 0.5));
        fill_rect(c, knob, t.y, 10, t.h, kKnob);
        frame_rect(c, knob, t.y, 10, t.h, kEdge);
        char value[24];
        std::snprintf(value, sizeof value, "%.0f us", look.pulse_us);
        draw_text(c, t.x + t.w + kGlyphSize, t.y + (t.h - kGlyphSize) / 2, value, kLabel);
    }
    if (!look.note.empty()) draw_text(c, kMargin, layout.top + kNoteY, look.note.c_str(), kNote);
    for (int i = 0; i < 2; ++i) draw_text(c, kMargin, layout.top + kHelpY + i * 14, kHelp[i], kLabel);
}

}  // namespace armpanel
