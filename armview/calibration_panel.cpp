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
// The strip's rows from its top: the status in as many lines as the longest takes at the width,
// the parts (those that fit; the rest start the marks' rows), the slider, the marks and the rest
// in as many rows as they take, then the note and the help.
constexpr int kStatusY = 5, kStatusPitch = 10;
constexpr int kPartsY = 6, kTrackY = 27, kMarksY = 47, kRowPitch = kButtonHeight + 4;  // under the status
constexpr int kTextGap = 6, kTextPitch = 11;
// The longest status the mode gives, for the rows it is kept: the wrist's, every mark still to
// make, where the arm shows it.
constexpr char kLongestStatus[] =
    "Calibrating 3 wrist: A 2500 B 2500 us; to mark: straight, bend -112.5 deg, one bend end, the other bend end, "
    "turn -112.5 deg, one turn end, the other turn end; the arm shows bend -112.5, turn -112.5 deg";
// And the longest note, for the rows kept under the buttons: a finding of the feedback.
constexpr char kLongestNote[] =
    "accepted, but the wrist's bend's feedback lies up to 112.5 deg off the straight line through its marks "
    "(more than 3): it does not move evenly with its pulse";
constexpr int kTrackHeight = 16;
constexpr int kTrackGap = 8;       // between the wrist's two sliders
constexpr int kValueChars = 10;    // room for a slider's value beside it: "1500 us"
constexpr int kWristValueChars = 7;  // and beside each of the wrist's two: "A 1500"

constexpr std::uint32_t kPanel = rgb(40, 46, 62);
constexpr std::uint32_t kButtonDone = rgb(90, 160, 100);
constexpr std::uint32_t kNote = rgb(255, 200, 120);

constexpr int kFirstMark = static_cast<int>(CalibrationButton::straight);
constexpr int kTurnMark = static_cast<int>(CalibrationButton::turn);
constexpr int kLastMark = static_cast<int>(CalibrationButton::turn2);

// The labels of the fixed buttons; the known angle's and the turn's are made from their values.
constexpr const char* kLabels[kCalibrationButtons] = {"0 base",  "1 shoulder", "2 elbow", "3 wrist", "5 gripper",
                                                      "Straight", "",          "End 1",   "End 2",   "",
                                                      "Turn 1",   "Turn 2",    "Accept",  "Verify",  "Save",
                                                      "Leave"};
constexpr int kKnownChars = 11;  // "Bend -112.5", "Turn -112.5", "Open 200 mm"

struct Help {
    const char* lines[2];
};
constexpr Help kJointHelp = {{"0 1 2 joint  3 wrist  5 gripper  Left/Right 1 us, Shift 10  S straight  A angle  [ ] ends",
                              "+ - angle 5 deg  Enter accept  V verify  Ctrl+S save  Esc or Ctrl+F9 leaves"}};
constexpr Help kGripperHelp = {{"0 1 2 joint  3 wrist  5 gripper  Left/Right 1 us, Shift 10  S closed  A open  [ ] ends",
                                "+ - opening 5 mm  Enter accept  V verify  Ctrl+S save  Esc or Ctrl+F9 leaves"}};
constexpr Help kWristHelp = {{"Left/Right servo A, Down/Up B, Shift 10  S straight  A bend  [ ] its ends  T turn  { } its ends",
                              "+ - bend, < > turn 5 deg  Enter accept  V verify  Ctrl+S save  Esc or Ctrl+F9 leaves"}};

std::string label(int i, CalibrationPart part, double second, double turn) {
    char buf[40];
    if (i == static_cast<int>(CalibrationButton::second)) {
        // the value as it is where it fits, else whole
        const char* shape = part == CalibrationPart::gripper ? "Open %g mm" : part == CalibrationPart::wrist ? "Bend %g" : "%g deg";
        const char* whole = part == CalibrationPart::gripper ? "Open %.0f mm" : part == CalibrationPart::wrist ? "Bend %.0f" : "%.0f deg";
        std::snprintf(buf, sizeof buf, shape, second);
        if (text_width(buf) > kKnownChars * kGlyphSize) std::snprintf(buf, sizeof buf, whole, second);
        return buf;
    }
    if (i == kTurnMark) {
        std::snprintf(buf, sizeof buf, "Turn %g", turn);
        if (text_width(buf) > kKnownChars * kGlyphSize) std::snprintf(buf, sizeof buf, "Turn %.0f", turn);
        return buf;
    }
    if (part == CalibrationPart::gripper && i == kFirstMark) return "Closed";
    if (part == CalibrationPart::wrist && i == kFirstMark + 2) return "Bend 1";
    if (part == CalibrationPart::wrist && i == kFirstMark + 3) return "Bend 2";
    return kLabels[i];
}

std::size_t text_chars(int width) { return static_cast<std::size_t>(std::max(width - 2 * kMargin, 0) / kGlyphSize); }

// The status's rows: those of the longest it can be at this width.
int status_height(int width) {
    return static_cast<int>(wrapped_lines(kLongestStatus, text_chars(width)).size()) * kStatusPitch;
}

bool shown(int i, CalibrationPart part) { return part == CalibrationPart::wrist || i < kTurnMark || i > kLastMark; }

int button_width(int i, CalibrationPart part) {
    const bool known = i == static_cast<int>(CalibrationButton::second) || i == kTurnMark;
    const int chars = known ? kKnownChars : static_cast<int>(label(i, part, 0, 0).size());
    return chars * kGlyphSize + kButtonPadding;
}

// The rows the part buttons take at this width, above the slider.
int parts_rows(int width) {
    int x = kMargin, rows = 1;
    for (int i = 0; i < kCalibrationPartButtons; ++i) {
        const int w = button_width(i, CalibrationPart::joint);
        if (x > kMargin && x + w > width - kMargin) x = kMargin, ++rows;
        x += w + kButtonGap;
    }
    return rows;
}

// Under the status: the part buttons in rows of their own, the slider, then the marks and the
// rest, each flowed left to right into as many rows as the strip's width asks.
Rect flowed(int wanted, int width, CalibrationPart part) {
    const int below_parts = status_height(width) + (parts_rows(width) - 1) * kRowPitch;
    const int marks_y = below_parts + kMarksY;
    int x = kMargin, y = status_height(width) + kPartsY;
    for (int i = 0; i < kCalibrationButtons; ++i) {
        if (!shown(i, part)) continue;
        const int w = button_width(i, part);
        if (i == kFirstMark)
            x = kMargin, y = marks_y;
        else if (x > kMargin && x + w > width - kMargin)
            x = kMargin, y += kRowPitch;
        if (i == wanted) return {x, y, w, kButtonHeight};
        x += w + kButtonGap;
    }
    return {0, 0, 0, 0};
}

const Help& help_of(CalibrationPart part) {
    return part == CalibrationPart::wrist ? kWristHelp : part == CalibrationPart::gripper ? kGripperHelp : kJointHelp;
}

// The last row of the buttons the part shows.
int buttons_bottom(int width, CalibrationPart part) {
    int bottom = 0;
    for (int i = 0; i < kCalibrationButtons; ++i) {
        const Rect b = flowed(i, width, part);
        if (b.w > 0) bottom = std::max(bottom, b.y + b.h);
    }
    return bottom;
}

}  // namespace

int part_button_of(int axis) { return axis <= 2 ? axis : axis <= 4 ? 3 : 4; }
int axis_of_part_button(int button) { return button <= 2 ? button : button == 3 ? 3 : 5; }

Rect CalibrationPanelLayout::button(CalibrationButton b) const {
    Rect r = flowed(static_cast<int>(b), width, part);
    if (r.w > 0) r.y += top;
    return r;
}

Rect CalibrationPanelLayout::track(int servo) const {
    const int y = top + status_height(width) + (parts_rows(width) - 1) * kRowPitch + kTrackY;
    if (part != CalibrationPart::wrist)
        return {kMargin, y, std::max(width - 2 * kMargin - kValueChars * kGlyphSize, 20), kTrackHeight};
    const int half = (width - 2 * kMargin - kTrackGap) / 2;
    return {kMargin + servo * (half + kTrackGap), y, std::max(half - kWristValueChars * kGlyphSize, 20),
            kTrackHeight};
}

int CalibrationPanelLayout::track_at(int x, int y) const {
    for (int s = 0; s < (part == CalibrationPart::wrist ? 2 : 1); ++s)
        if (track(s).contains(x, y)) return s;
    return -1;
}

double CalibrationPanelLayout::pulse_at(int x, double least_us, double most_us, int servo) const {
    const Rect t = track(servo);
    const double f = std::clamp(static_cast<double>(x - t.x) / (t.w - 1), 0.0, 1.0);
    return least_us + f * (most_us - least_us);
}

int calibration_strip_height(int width) {
    const std::size_t chars = text_chars(width);
    int most = 0;
    for (CalibrationPart part : {CalibrationPart::joint, CalibrationPart::wrist, CalibrationPart::gripper}) {
        int lines = static_cast<int>(wrapped_lines(kLongestNote, chars).size());
        for (const char* line : help_of(part).lines) lines += static_cast<int>(wrapped_lines(line, chars).size());
        most = std::max(most, buttons_bottom(width, part) + kTextGap + (lines - 1) * kTextPitch + kGlyphSize + 2);
    }
    return most;
}

int calibration_strip_least_height(int width) {
    int most = 0;
    for (CalibrationPart part : {CalibrationPart::joint, CalibrationPart::wrist, CalibrationPart::gripper})
        most = std::max(most, buttons_bottom(width, part) + 2);
    return most;
}

std::vector<CalibrationTextLine> calibration_text(const CalibrationPanelLayout& layout, const CalibrationPanelLook& look) {
    std::vector<CalibrationTextLine> out;
    const std::size_t chars = text_chars(layout.width);
    const std::string status = look.status.empty() ? std::string("- take up a joint") : look.status;
    int y = layout.top + kStatusY;
    for (const std::string& line : wrapped_lines("Calibrating " + status, chars)) {
        out.push_back({y, line, CalibrationTextLine::status});
        y += kStatusPitch;
    }
    // under the buttons: the note, then each help line whole where the strip has room for it
    y = layout.top + buttons_bottom(layout.width, layout.part) + kTextGap;
    const int bottom = layout.top + (layout.height > 0 ? layout.height : kTeachPanelHeight) - 2 - kGlyphSize;
    for (const std::string& line : wrapped_lines(look.note, chars)) {
        if (y > bottom) break;
        out.push_back({y, line, CalibrationTextLine::note});
        y += kTextPitch;
    }
    for (const char* line_of_help : help_of(layout.part).lines) {
        const std::vector<std::string> lines = wrapped_lines(line_of_help, chars);
        if (y + static_cast<int>(lines.size() - 1) * kTextPitch > bottom) break;
        for (const std::string& line : lines) {
            out.push_back({y, line, CalibrationTextLine::help});
            y += kTextPitch;
        }
    }
    return out;
}

void draw_calibration_panel(Canvas& c, const CalibrationPanelLayout& layout, const CalibrationPanelLook& look) {
    fill_rect(c, 0, layout.top, c.width, c.height - layout.top, kPanel);
    fill_rect(c, 0, layout.top, c.width, 1, kStripEdge);
    Rect last{};
    for (int i = 0; i < kCalibrationButtons; ++i) {
        const Rect b = layout.button(static_cast<CalibrationButton>(i));
        if (b.w == 0) continue;
        last = b;
        const bool mark = i >= kFirstMark && i <= kLastMark;
        std::uint32_t fill = look.pressed == i ? kStripButtonPressed : kStripButton;
        if (i < kCalibrationPartButtons && look.accepted[i]) fill = kButtonDone;
        if (i == look.joint) fill = kStripAccent;
        if (mark && look.marked[i - kFirstMark]) fill = kButtonDone;
        fill_rect(c, b.x, b.y, b.w, b.h, fill);
        frame_rect(c, b.x, b.y, b.w, b.h, kStripOutline);
        const std::string text = label(i, layout.part, look.second, look.turn_deg);
        draw_text(c, b.x + (b.w - text_width(text.c_str())) / 2, b.y + (b.h - kGlyphSize) / 2, text.c_str(), kStripLabel);
    }
    if (look.joint >= 0) {
        const bool wrist = layout.part == CalibrationPart::wrist;
        for (int s = 0; s < (wrist ? 2 : 1); ++s) {
            const Rect t = layout.track(s);
            fill_rect(c, t.x, t.y + t.h / 2 - 3, t.w, 6, kStripGroove);
            const double span = look.most_us[s] - look.least_us[s];
            const int knob =
                t.x + static_cast<int>((t.w - 10) * (span > 0 ? (look.pulse_us[s] - look.least_us[s]) / span : 0.5));
            fill_rect(c, knob, t.y, 10, t.h, kStripAccent);
            frame_rect(c, knob, t.y, 10, t.h, kStripOutline);
            char value[24];
            if (wrist) std::snprintf(value, sizeof value, "%c %.0f", s == 0 ? 'A' : 'B', look.pulse_us[s]);
            else std::snprintf(value, sizeof value, "%.0f us", look.pulse_us[s]);
            draw_text(c, t.x + t.w + kGlyphSize, t.y + (t.h - kGlyphSize) / 2, value, kStripLabel);
        }
    }
    for (const CalibrationTextLine& line : calibration_text(layout, look))
        draw_text(c, kMargin, line.y, line.text.c_str(), line.kind == CalibrationTextLine::note ? kNote : kStripLabel);
}

}  // namespace armpanel
