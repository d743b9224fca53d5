#include "armview/calibration_panel.h"
#include "armview/panel_colours.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "armview/teach_panel.h"
#include "platform/font.h"
#include "text/wrapped_lines.h"

namespace armpanel {
namespace {

constexpr int kMargin = 10;
constexpr int kButtonGap = 6;
constexpr int kButtonHeight = 18;
constexpr int kButtonPadding = 8;  // beside a button's widest label
// The strip's rows from its top: two lines of status, the joints, the slider, the marks (a
// second row where one cannot hold them), then the note and the help, as many lines as fit.
constexpr int kStatusY = 5, kStatusPitch = 10, kStatusLines = 2;
constexpr int kJointsY = 26, kTrackY = 47, kMarksY = 67, kMarksPitch = kButtonHeight + 4;
constexpr int kTextGap = 6, kTextPitch = 11;
constexpr int kTrackHeight = 16;

constexpr std::uint32_t kPanel = rgb(40, 46, 62);
constexpr std::uint32_t kButtonDone = rgb(90, 160, 100);
constexpr std::uint32_t kNote = rgb(255, 200, 120);

constexpr const char* kButtonLabels[kCalibrationButtons] = {"0 base", "1 shoulder", "2 elbow", "Straight", "Angle",
                                                            "End 1",  "End 2",      "Accept",  "Save",     "Leave"};
constexpr int kAngleChars = 10;  // the second angle's button holds "-112.5 deg"
constexpr const char* kHelp[] = {"0 1 2 joint  Left/Right 1 us, Shift 10  S straight  A angle  [ ] ends",
                                 "+ - angle 5 deg  Enter accept  Ctrl+S save  Esc or Ctrl+F9 leaves"};

int label_chars(int i) {
    return i == static_cast<int>(CalibrationButton::second) ? kAngleChars
                                                            : static_cast<int>(std::char_traits<char>::length(kButtonLabels[i]));
}

// The mark buttons' widths (each its label's) flowed left to right, into a second row where
// the strip is too narrow for one.
Rect mark_button(int i, int width) {
    int x = kMargin, y = kMarksY;
    for (int j = kCalibrationJointButtons;; ++j) {
        const int w = label_chars(j) * kGlyphSize + kButtonPadding;
        if (x > kMargin && x + w > width - kMargin) x = kMargin, y += kMarksPitch;
        if (j == i) return {x, y, w, kButtonHeight};
        x += w + kButtonGap;
    }
}

}  // namespace

Rect CalibrationPanelLayout::button(CalibrationButton b) const {
    const int i = static_cast<int>(b);
    if (i < kCalibrationJointButtons) {
        const int w = 11 * kGlyphSize + 8;
        return {kMargin + i * (w + kButtonGap), top + kJointsY, w, kButtonHeight};
    }
    Rect r = mark_button(i, width);
    r.y += top;
    return r;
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
    fill_rect(c, 0, layout.top, c.width, 1, kStripEdge);
    const std::size_t chars = static_cast<std::size_t>(std::max(layout.width - 2 * kMargin, 0) / kGlyphSize);
    const std::string status = look.status.empty() ? std::string("- take up a joint") : look.status;
    std::vector<std::string> head = wrapped_lines("Calibrating " + status, chars);
    if (head.size() > kStatusLines) head = wrapped_lines(status, chars);  // too long: the status alone
    head.resize(std::min<std::size_t>(head.size(), kStatusLines));
    for (std::size_t i = 0; i < head.size(); ++i)
        draw_text(c, kMargin, layout.top + kStatusY + static_cast<int>(i) * kStatusPitch, head[i].c_str(), kStripLabel);
    for (int i = 0; i < kCalibrationButtons; ++i) {
        const Rect b = layout.button(static_cast<CalibrationButton>(i));
        const bool mark = i >= kCalibrationJointButtons && i < kCalibrationJointButtons + 4;
        std::uint32_t fill = look.pressed == i ? kStripButtonPressed : kStripButton;
        if (i < kCalibrationJointButtons && look.accepted[i]) fill = kButtonDone;
        if (i == look.joint) fill = kStripAccent;
        if (mark && look.marked[i - kCalibrationJointButtons]) fill = kButtonDone;
        fill_rect(c, b.x, b.y, b.w, b.h, fill);
        frame_rect(c, b.x, b.y, b.w, b.h, kStripOutline);
        std::string label = kButtonLabels[i];
        if (i == static_cast<int>(CalibrationButton::second)) {
            char angle[32];
            std::snprintf(angle, sizeof angle, "%g deg", look.second_deg);
            if (text_width(angle) > b.w - 2) std::snprintf(angle, sizeof angle, "%.0f deg", look.second_deg);
            label = angle;
        }
        draw_text(c, b.x + (b.w - text_width(label.c_str())) / 2, b.y + (b.h - kGlyphSize) / 2, label.c_str(), kStripLabel);
    }
    if (look.joint >= 0) {
        const Rect t = layout.track();
        fill_rect(c, t.x, t.y + t.h / 2 - 3, t.w, 6, kStripGroove);
        const double span = look.most_us - look.least_us;
        const int knob = t.x + static_cast<int>((t.w - 10) * (span > 0 ? (look.pulse_us - look.least_us) / span : 0.5));
        fill_rect(c, knob, t.y, 10, t.h, kStripAccent);
        frame_rect(c, knob, t.y, 10, t.h, kStripOutline);
        char value[24];
        std::snprintf(value, sizeof value, "%.0f us", look.pulse_us);
        draw_text(c, t.x + t.w + kGlyphSize, t.y + (t.h - kGlyphSize) / 2, value, kStripLabel);
    }
    // Under the buttons: the note, then each help line whole where the strip has room for it.
    const Rect last = layout.button(CalibrationButton::leave);
    int y = last.y + last.h + kTextGap;
    const int bottom = layout.top + kTeachPanelHeight - 2 - kGlyphSize;  // the last line's top
    for (const std::string& line : wrapped_lines(look.note, chars)) {
        if (y > bottom) break;
        draw_text(c, kMargin, y, line.c_str(), kNote);
        y += kTextPitch;
    }
    for (const char* help : kHelp) {
        const std::vector<std::string> lines = wrapped_lines(help, chars);
        if (y + static_cast<int>(lines.size() - 1) * kTextPitch > bottom) break;
        for (const std::string& line : lines) {
            draw_text(c, kMargin, y, line.c_str(), kStripLabel);
            y += kTextPitch;
        }
    }
}

}  // namespace armpanel
