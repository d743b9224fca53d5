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
// The strip's rows from its top: two lines of status, the parts (those that fit; the rest start
// the marks' rows), the slider, the marks and the rest in as many rows as they take, then the
// note and the help, as many lines as fit.
constexpr int kStatusY = 5, kStatusPitch = 10, kStatusLines = 2;
constexpr int kPartsY = 26, kTrackY = 47, kMarksY = 67, kRowPitch = kButtonHeight + 4;
constexpr int kTextGap = 6, kTextPitch = 11;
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

bool shown(int i, CalibrationPart part) { return part == CalibrationPart::wrist || i < kTurnMark || i > kLastMark; }

int button_width(int i, CalibrationPart part) {
    const bool known = i == static_cast<int>(CalibrationButton::second) || i == kTurnMark;
    const int chars = known ? kKnownChars : static_cast<int>(label(i, part, 0, 0).size());
    return chars * kGlyphSize + kButtonPadding;
}

// The buttons flowed left to right: the parts on their own row while they fit there, the rest
// from the marks' row on, into as many rows as the strip's width asks.
Rect flowed(int wanted, int width, CalibrationPart part) {
    int x = kMargin, y = kPartsY;
    for (int i = 0; i < kCalibrationButtons; ++i) {
        if (!shown(i, part)) continue;
        const int w = button_width(i, part);
        if (y == kPartsY && (i >= kFirstMark || x + w > width - kMargin))
            x = kMargin, y = kMarksY;
        else if (x > kMargin && x + w > width - kMargin)
            x = kMargin, y += kRowPitch;
        if (i == wanted) return {x, y, w, kButtonHeight};
        x += w + kButtonGap;
    }
    return {0, 0, 0, 0};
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
    if (part != CalibrationPart::wrist)
        return {kMargin, top + kTrackY, std::max(width - 2 * kMargin - kValueChars * kGlyphSize, 20), kTrackHeight};
    const int half = (width - 2 * kMargin - kTrackGap) / 2;
    return {kMargin + servo * (half + kTrackGap), top + kTrackY, std::max(half - kWristValueChars * kGlyphSize, 20),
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
    // Under the buttons: the note, then each help line whole where the strip has room for it.
    int y = last.y + last.h + kTextGap;
    const int bottom = layout.top + kTeachPanelHeight - 2 - kGlyphSize;  // the last line's top
    for (const std::string& line : wrapped_lines(look.note, chars)) {
        if (y > bottom) break;
        draw_text(c, kMargin, y, line.c_str(), kNote);
        y += kTextPitch;
    }
    const Help& help = layout.part == CalibrationPart::wrist     ? kWristHelp
                       : layout.part == CalibrationPart::gripper ? kGripperHelp
                                                                 : kJointHelp;
    for (const char* line_of_help : help.lines) {
        const std::vector<std::string> lines = wrapped_lines(line_of_help, chars);
        if (y + static_cast<int>(lines.size() - 1) * kTextPitch > bottom) break;
        for (const std::string& line : lines) {
            draw_text(c, kMargin, y, line.c_str(), kStripLabel);
            y += kTextPitch;
        }
    }
}

}  // namespace armpanel
