/*
 * Places the teaching strip's rows, tracks and buttons from the panel's top row and the window's
 * width, and paints them. Drawing takes its rectangles from the layout functions, and value_at
 * turns a column back into a channel value over the same track and knob span, so input handled
 * through the layout agrees with the picture. Drawing keeps no state of its own: the look passed
 * in picks one of three pictures, which are the calibration panel, lines of text about another
 * teaching source, or the sliders.
 */
#include "armview/teach_panel.h"
#include "armview/panel_colours.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/font.h"
#include "text/wrapped_lines.h"

namespace armpanel {
namespace {

constexpr int kPanelMargin = 10;
constexpr int kLabelWidth = 11 * kGlyphSize;
constexpr int kValueWidth = 4 * kGlyphSize;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 24;
constexpr int kGrooveHeight = 6;

constexpr std::uint32_t kPanel = rgb(46, 50, 58);
constexpr std::uint32_t kKnob = rgb(214, 218, 226);
constexpr std::uint32_t kKnobDragged = rgb(255, 255, 255);
constexpr std::uint32_t kPadOn = rgb(120, 220, 120);
constexpr std::uint32_t kPadOff = rgb(130, 134, 146);
constexpr std::uint32_t kWarning = rgb(255, 120, 90);

// 3 and 4 drive the wrist as a differential pair: together they bend it, apart they turn it.
constexpr const char* kChannelLabels[kTeachChannels] = {"0 base",    "1 shoulder", "2 elbow",
                                                         "3 wrist A", "4 wrist B",  "5 gripper"};
constexpr const char* kWristLegend[] = {"A+B bend", "A-B turn"};

}  // namespace

Rect TeachPanelLayout::row(int channel) const {
    const int x = kPanelMargin;
    // Keeps a column free for the buttons, with a margin on either side: in a window 640 wide the
    // row runs from 10 to 548 and the buttons start at 558.
    const int right = width - kPanelMargin - kButtonWidth - kPanelMargin;
    return {x, top + kPanelMargin + channel * kSliderPitch, right - x, kSliderHeight};
}

Rect TeachPanelLayout::track(int channel) const {
    const Rect r = row(channel);
    // However narrow the window, the track stays one pixel wider than the knob, so the span that
    // value_at divides by is at least 1.
    return {r.x + kLabelWidth, r.y, std::max(r.w - kLabelWidth - kValueWidth, kSliderKnobWidth + 1), r.h};
}

Rect TeachPanelLayout::centre_button() const {
    return {width - kPanelMargin - kButtonWidth, top + kPanelMargin, kButtonWidth, kButtonHeight};
}

Rect TeachPanelLayout::calibrate_button() const {
    // Raising a button 24 tall by 4 centres it on a row 16 tall: the last row covers top + 120 to
    // top + 136, the button top + 116 to top + 140.
    return {width - kPanelMargin - kButtonWidth, row(kTeachChannels - 1).y - 4, kButtonWidth, kButtonHeight};
}

int TeachPanelLayout::value_at(int channel, int x) const {
    const Rect t = track(channel);
    const int span = t.w - kSliderKnobWidth;
    // Measured to the knob's middle, so the knob centres on the pointer. Adding half the span
    // rounds to the nearest value: with a span of 400 and a kAxisMax of 255, offset 200 gives
    // (51000 + 200) / 400 = 128. Columns past either end are clamped, so a drag may leave the
    // track.
    const int offset = x - t.x - kSliderKnobWidth / 2;
    return std::clamp((offset * kAxisMax + span / 2) / span, 0, kAxisMax);
}

namespace {

void draw_calibrate_button(Canvas& c, const TeachPanelLayout& layout, const TeachPanelLook& look) {
    const Rect cal = layout.calibrate_button();
    fill_rect(c, cal.x, cal.y, cal.w, cal.h, look.calibrate_pressed ? kStripButtonPressed : kStripButton);
    frame_rect(c, cal.x, cal.y, cal.w, cal.h, kStripOutline);
    draw_text(c, cal.x + (cal.w - text_width(kCalibrateLabel)) / 2, cal.y + (cal.h - kGlyphSize) / 2, kCalibrateLabel,
              kStripLabel);
}

// Where the sliders would be: the line naming the teaching device, and while the card holds axes
// released, which and why, a cause a line, and the one button that engages them again. A narrow
// window wraps the lines and brings them closer, so that all of them show beside the button and
// inside the panel.
void draw_source_and_released(Canvas& c, const TeachPanelLayout& layout, const TeachPanelLook& look) {
    const Rect b = layout.centre_button();
    const int y0 = layout.top + kPanelMargin + kSliderPitch;
    // Text starts one margin in and stops one margin short of the button. The max comes before the
    // cast because a negative width would become a huge unsigned count.
    const std::size_t beside = static_cast<std::size_t>(std::max(b.x - 2 * kPanelMargin, 0) / kGlyphSize);
    // the Calibrate button stands under Engage's place: no line reaches under either
    const std::size_t whole = look.calibration_offered
                                  ? beside
                                  : static_cast<std::size_t>(std::max(c.width - 2 * kPanelMargin, 0) / kGlyphSize);
    struct Line {
        std::string text;
        std::uint32_t colour;
    };
    std::vector<Line> lines;
    auto add = [&](const std::string& text, std::uint32_t colour) {
        // only the first line can stand beside the button: the next ones are below it
        std::vector<std::string> cut = wrapped_lines(text, lines.empty() ? beside : whole);
        if (lines.empty() && cut.size() > 1) {
            // The later pieces were cut to the narrower width, so they are dropped and the text
            // after the first piece is wrapped again at the full one.
            const std::string rest = text.substr(text.find(cut[0]) + cut[0].size());
            cut.resize(1);
            for (std::string& t : wrapped_lines(rest, whole)) cut.push_back(std::move(t));
        }
        for (std::string& t : cut) lines.push_back({std::move(t), colour});
    };
    add(look.teach_source, kStripLabel);
    if (!look.released.empty()) {
        add("Released, sent no target until engaged (Ctrl+E):", kWarning);
        // Splits at each "; ". After the last cause find returns npos, which min turns into the
        // text's size, and stepping 2 past that ends the loop.
        for (std::size_t from = 0; from < look.released.size();) {
            const std::size_t end = std::min(look.released.find("; ", from), look.released.size());
            add(look.released.substr(from, end - from), kWarning);
            from = end + 2;
        }
    }
    if (!look.status.empty()) add(look.status, kStripLabel);
    // The distance from the first line's top to the lowest top that still fits in the panel. It is
    // shared among the n - 1 gaps, at most a slider row each and at least a glyph plus two pixels;
    // a single line has no gap and must skip the division.
    const int room = layout.top + kTeachPanelHeight - 2 - kGlyphSize - y0;
    const int n = static_cast<int>(lines.size());
    const int pitch = n > 1 ? std::clamp(room / (n - 1), kGlyphSize + 2, kSliderPitch) : kSliderPitch;
    int y = y0;
    for (const Line& line : lines) {
        draw_text(c, kPanelMargin, y, line.text.c_str(), line.colour);
        y += pitch;
    }
    if (look.calibration_offered) draw_calibrate_button(c, layout, look);
    // Engage is drawn only while something is released. It borrows Centre's rectangle and its
    // pressed flag.
    if (look.released.empty()) return;
    fill_rect(c, b.x, b.y, b.w, b.h, look.centre_pressed ? kStripButtonPressed : kStripButton);
    frame_rect(c, b.x, b.y, b.w, b.h, kStripOutline);
    draw_text(c, b.x + (b.w - text_width(kEngageLabel)) / 2, b.y + (b.h - kGlyphSize) / 2, kEngageLabel, kStripLabel);
}

}  // namespace

void draw_teach_panel(Canvas& c, const TeachPanelLayout& layout, const TeachPanelLook& look) {
    // Calibration comes first and returns before anything here is painted, so it takes precedence
    // over both teach_source and the sliders.
    if (look.calibration) {
        draw_calibration_panel(c, {layout.top, layout.width, look.calibration->part, c.height - layout.top}, *look.calibration);
        return;
    }
    fill_rect(c, 0, layout.top, c.width, c.height - layout.top, kPanel);
    fill_rect(c, 0, layout.top, c.width, 1, kStripEdge);
    if (look.teach_source) {
        draw_source_and_released(c, layout, look);
        return;
    }
    const int text_dy = (kSliderHeight - kGlyphSize) / 2;
    for (int i = 0; i < kTeachChannels; ++i) {
        const Rect row = layout.row(i), t = layout.track(i);
        draw_text(c, row.x, row.y + text_dy, kChannelLabels[i], kStripLabel);
        const int span = t.w - kSliderKnobWidth;
        // The knob middle's column at the centre value, scaled as knob_x is. The accent bar joins
        // the two: with a span of 400, a centre of 128 and a value of 64, the knob is 100 pixels
        // along and the centre 200, so the bar is 100 long.
        const int centre_x = t.x + kSliderKnobWidth / 2 + span * kAxisCentre / kAxisMax;
        const int knob_x = t.x + span * look.values[i] / kAxisMax;
        const int groove_y = t.y + (t.h - kGrooveHeight) / 2;
        fill_rect(c, t.x, groove_y, t.w, kGrooveHeight, kStripGroove);
        const int knob_mid = knob_x + kSliderKnobWidth / 2;
        fill_rect(c, std::min(centre_x, knob_mid), groove_y + 1, std::abs(knob_mid - centre_x), kGrooveHeight - 2,
                  kStripAccent);
        fill_rect(c, knob_x, t.y, kSliderKnobWidth, t.h, look.dragged == i ? kKnobDragged : kKnob);
        frame_rect(c, knob_x, t.y, kSliderKnobWidth, t.h, kStripOutline);
        char value[8];
        std::snprintf(value, sizeof value, "%3d", look.values[i]);
        draw_text(c, t.x + t.w + kGlyphSize / 2, row.y + text_dy, value, kStripLabel);
    }
    const Rect b = layout.centre_button();
    fill_rect(c, b.x, b.y, b.w, b.h, look.centre_pressed ? kStripButtonPressed : kStripButton);
    frame_rect(c, b.x, b.y, b.w, b.h, kStripOutline);
    draw_text(c, b.x + (b.w - text_width(kCentreLabel)) / 2, b.y + (b.h - kGlyphSize) / 2, kCentreLabel, kStripLabel);
    const char* pad = look.pad_connected ? "gamepad" : "no pad";
    draw_text(c, b.x + (b.w - text_width(pad)) / 2, b.y + b.h + kGlyphSize, pad,
              look.pad_connected ? kPadOn : kPadOff);
    draw_calibrate_button(c, layout, look);
    // The two legend lines stand level with rows 3 and 4, the wrist channels they explain.
    int legend_y = layout.row(3).y + text_dy;
    for (const char* line : kWristLegend) {
        draw_text(c, b.x + (b.w - text_width(line)) / 2, legend_y, line, kStripLabel);
        legend_y += kSliderPitch;
    }
    if (!look.status.empty()) {
        const Rect last = layout.row(kTeachChannels - 1);
        draw_text(c, last.x, last.y + kSliderHeight + 2, look.status.c_str(), kStripLabel);
    }
}

}  // namespace armpanel
