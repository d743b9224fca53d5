// The calibration strip at every width the arm window can be given, as tall as it asks: each
// button holds its label, no two overlap, no text passes the right margin or the strip's bottom,
// and the whole status, the note and every help line are shown, clear of the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "armview/calibration_panel.h"
#include "armview/teach_panel.h"
#include "platform/font.h"

namespace armpanel {
namespace {

constexpr int kTop = 20;     // the strip's top in the test canvas
constexpr int kBelow = 30;   // rows under the strip, where nothing may be drawn

// Rectangles are half open: a button ending at x 50 and one starting at x 50 only touch and do not
// overlap. A zero-width rectangle strictly inside another still counts, and the checks below do
// not always skip hidden buttons, so those must lie clear too.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A look with long texts, to strain the wrapping. The angle is cut to whole degrees for the
// status, but goes into the look as it is.
CalibrationPanelLook busy_look(CalibrationPart part, double second) {
    CalibrationPanelLook look;
    look.part = part;
    look.joint = part == CalibrationPart::wrist ? 3 : 1;
    look.status = part == CalibrationPart::wrist
                      ? "3 wrist: A 1600 B 1400 us; to mark: straight, bend " + std::to_string(static_cast<int>(second)) +
                            " deg, one bend end, the other bend end, turn -112.5 deg, one turn end, the other turn end;"
                            " the arm shows bend -112.5, turn -112.5 deg"
                      : "1 shoulder: 1600 us; to mark: straight, " + std::to_string(static_cast<int>(second)) +
                            " deg, one end, the other end; the arm shows -112.5 deg";
    // Status and note are later compared word for word after wrapping, so they must keep single
    // spaces between words.
    look.note = "accepted, but the shoulder's feedback lies up to 7.0 deg off the straight line through its marks (more "
                "than 3): it does not move evenly with its pulse";
    for (int s = 0; s < 2; ++s) look.pulse_us[s] = 1600, look.least_us[s] = 1000, look.most_us[s] = 2000;
    look.second = second;
    look.turn_deg = -112.5;
    return look;
}

TEST(CalibrationPanelFit, ButtonsHoldTheirLabelsAndTextStaysInsideAtEveryWidth) {
    const struct {
        CalibrationPart part;
        int buttons;  // those it shows: the wrist all, the others without the turn's three
        // Indexed by the CalibrationButton value. The empty ones stand for the turn's buttons,
        // which have no width for these parts and are skipped before their label is measured.
        const char* labels[kCalibrationButtons];  // the widest label each button is given
    } parts[] = {
        {CalibrationPart::joint, kCalibrationButtons - 3,
         {"0 base", "1 shoulder", "2 elbow", "3 wrist", "5 gripper", "Straight", "-112.5 deg", "End 1", "End 2", "", "", "",
          "Accept", "Verify", "Save", "Leave"}},
        {CalibrationPart::wrist, kCalibrationButtons,
         {"0 base", "1 shoulder", "2 elbow", "3 wrist", "5 gripper", "Straight", "Bend -112.5", "Bend 1", "Bend 2",
          "Turn -112.5", "Turn 1", "Turn 2", "Accept", "Verify", "Save", "Leave"}},
        {CalibrationPart::gripper, kCalibrationButtons - 3,
         {"0 base", "1 shoulder", "2 elbow", "3 wrist", "5 gripper", "Closed", "Open 200 mm", "End 1", "End 2", "", "", "",
          "Accept", "Verify", "Save", "Leave"}},
    };
    // Three parts at 14 widths with three angles each: 126 strips drawn and scanned.
    for (const auto& part : parts)
    for (int width : {320, 321, 360, 395, 396, 400, 455, 456, 480, 560, 640, 641, 800, 1280}) {
        const auto& labels = part.labels;
        // The strip is never lower than the teach panel, even where its own text and buttons would
        // need less.
        const int height = std::max(calibration_strip_height(width), kTeachPanelHeight);
        const CalibrationPanelLayout layout{kTop, width, part.part, height};
        int shown = 0;
        for (int i = 0; i < kCalibrationButtons; ++i) {
            const Rect b = layout.button(static_cast<CalibrationButton>(i));
            // No width means the button is not shown for this part.
            if (b.w == 0) continue;
            ++shown;
            for (int s = 0; s < 2; ++s) EXPECT_FALSE(overlap(b, layout.track(s))) << labels[i] << " at " << width;
            // Leaves two pixels over: a button 60 wide may hold a label of at most 58.
            EXPECT_LE(text_width(labels[i]), b.w - 2) << labels[i] << " at " << width;
            EXPECT_LE(b.x + b.w, width - 1) << labels[i] << " at " << width;
            EXPECT_LE(b.y + b.h, kTop + height) << labels[i] << " at " << width;
            // Comparing only with earlier buttons takes each pair once.
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(b, layout.button(static_cast<CalibrationButton>(j))))
                    << labels[i] << " and " << labels[j] << " at " << width;
        }
        // Without this count a button wrongly left without width would pass, since the loop skips
        // it.
        EXPECT_EQ(shown, part.buttons) << width;
        const Rect track = layout.track();
        for (int i = 0; i < kCalibrationButtons; ++i) {
            const Rect b = layout.button(static_cast<CalibrationButton>(i));
            if (b.w == 0) continue;
            // Only the tops are compared here; together with the overlap check on the tracks this
            // puts the button wholly above or below the slider.
            if (i < kCalibrationPartButtons) {
                EXPECT_LT(b.y, track.y) << labels[i] << " above the slider at " << width;
            } else {
                EXPECT_GT(b.y, track.y) << labels[i] << " under the slider at " << width;
            }
        }
        if (part.part == CalibrationPart::wrist) {
            EXPECT_FALSE(overlap(layout.track(0), layout.track(1))) << width;
        }
        for (double deg : {90.0, -112.0, 180.0}) {
            const CalibrationPanelLook look = busy_look(part.part, deg);
            std::string status, note, help;
            for (const CalibrationTextLine& line : calibration_text(layout, look)) {
                EXPECT_LE(line.y + kGlyphSize, kTop + height) << line.text << " at " << width;
                // The text's band spans the full width, so a line may not share a row with a
                // button even where its words end before it.
                for (int i = 0; i < kCalibrationButtons; ++i)
                    EXPECT_FALSE(overlap({0, line.y, width, kGlyphSize}, layout.button(static_cast<CalibrationButton>(i))))
                        << line.text << " at " << width;
                std::string& whole = line.kind == CalibrationTextLine::status ? status
                                     : line.kind == CalibrationTextLine::note ? note
                                                                              : help;
                // Wrapped lines are joined again with one space, so a word lost, doubled or split
                // at a break shows up in the comparisons below.
                whole += (whole.empty() ? "" : " ") + line.text;
            }
            EXPECT_EQ(status, "Calibrating " + look.status) << "the whole status at " << width;
            EXPECT_EQ(note, look.note) << width;
            // The phrase is 21 characters long, so this holds when the joined help ends with it.
            EXPECT_EQ(help.rfind("Esc or Ctrl+F9 leaves"), help.size() - 21) << "both help lines at " << width << ": " << help;
            Canvas c;
            c.resize(width, kTop + height + kBelow);
            draw_calibration_panel(c, layout, look);
            // A pixel near the top left corner gives the panel's ground colour, so nothing may be
            // drawn at that spot.
            const std::uint32_t panel = c.data()[(kTop + 2) * width + 1];
            int past_edge = 0, past_bottom = 0;
            for (int y = kTop + 1; y < c.height; ++y)  // under its top edge
                for (int x = 0; x < width; ++x) {
                    const bool drawn = c.data()[y * width + x] != panel;
                    // Rows under the strip must hold the ground colour too. Inside it the last two
                    // columns must stay bare, 318 and 319 at a width of 320.
                    if (y >= kTop + height) past_bottom += drawn;
                    else if (x >= width - 2) past_edge += drawn;
                }
            EXPECT_EQ(past_edge, 0) << "at the right edge, " << width << " wide, " << deg << " deg";
            EXPECT_EQ(past_bottom, 0) << "under the strip, " << width << " wide, " << deg << " deg";
        }
    }
}

}  // namespace
}  // namespace armpanel
