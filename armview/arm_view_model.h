// What the arm window shows and does, without the window: the arm view over the teaching
// device's panel, fed from any card through its arm readout (and the program's sequence), driven
// by mouse input in window pixels. The sliders teach only on the simulated card; on the others a
// line says where the teaching device is read from. The window back end and the replay runner
// both draw it from here.
#pragma once
#include <cstdint>
#include <optional>

#include "armview/arm_view.h"
#include "armview/calibration_mode.h"
#include "picture/canvas.h"
#include "armview/teach_device.h"
#include "armview/teach_panel.h"
#include "backends/simcard/simulated_card.h"
#include "backends/simcard/simulated_pulse_hold.h"

namespace armpanel {

constexpr int kArmWindowWidth = 640;
constexpr int kArmWindowHeight = 480 + kTeachPanelHeight;  // the view at 640 x 480, the panel under it
constexpr int kArmWindowMinWidth = 320;
constexpr int kArmWindowMinHeight = kTeachPanelHeight + 120;
constexpr double kPitchKeptDeg = 0.05;  // a pitch taken this near the one held is the one held

constexpr double kCalibrationWheelUs = 5.0;  // a notch of the wheel over the calibration panel
constexpr double kCalibrationKeyUs = 1.0;    // Left/Right (the wrist's B: Down/Up); with Shift ten times as far
constexpr double kCalibrationAngleStepDeg = 5.0;  // + and -, < and > (the gripper's opening: mm)
constexpr char kNoPulseHold[] =
    "No calibration on this card: it takes axis values 0-255, with no servo pulse in microseconds to hold";

// The calibration mode's keys in the arm window; the _b ones move the wrist's servo B.
enum class CalibrationKey { base, shoulder, elbow, wrist, gripper, less, more, much_less, much_more, less_b, more_b,
                            much_less_b, much_more_b, straight, second, end1, end2, turn, turn_end1, turn_end2,
                            angle_less, angle_more, turn_less, turn_more, accept, verify, verify_all, save, leave };

// The program's sequence as the path shows it (and whether the edit screen is up).
using SequenceSource = SequencePath (*)();

class ArmViewModel {
public:
    // On the simulated card: the sliders teach its simulator inputs.
    ArmViewModel(SimulatedCard& card, const JointTable& table, SequenceSource sequence = nullptr);
    // On any other card: the view alone, over a line naming arm.teach_source().
    ArmViewModel(ArmReadout& arm, const JointTable& table, SequenceSource sequence = nullptr);

    // The card's arm and the teaching device move on to now, then the view takes the arm and the
    // sequence.
    void advance(std::int64_t now_us);

    void resize(int width, int height);
    // Paints into `memory` (width * height pixels, rows one after another, as the window's
    // surface has them), all drawn anew; null: into its own memory again.
    void paint_into(std::uint32_t* memory, int width, int height);
    int width() const { return canvas_.width; }
    int height() const { return canvas_.height; }

    // Mouse input, window pixels; clicks counts a double click as 2.
    void mouse_down(int x, int y, int clicks, std::int64_t now_us);
    void mouse_up(std::int64_t now_us);
    void mouse_move(int x, int y, std::int64_t now_us);
    void wheel(int x, int y, int notches, std::int64_t now_us);
    void set_pad_connected(bool connected) { pad_connected_ = connected; }
    // The card's guard, whose held axes the view shows (null: none).
    void watch_guard(const HeldAxes* held) { held_ = held; }
    // Shift held: a drag of the tip moves it toward or away from the viewer.
    void set_shift(bool held) { shift_ = held; }
    // Moves the tip toward a goal as a drag does, the goal's pitch held or free (see
    // TeachDevice::move_tip); the caption says why it stopped short, or that the pitch was let go.
    TipFault teach_tip(const TipGoal& goal, Pitch pitch, std::int64_t now_us);
    // The pitch taken when it differs from `held`, the one given.
    std::optional<double> pitch_let_go(double held) const;

    // True when the picture differs from the one last drawn.
    bool needs_redraw() const;
    // Redraws what changed and returns the whole window's pixels.
    const Canvas& draw();
    // The same a band at a time: begin_draw takes the picture as it is now and sets the rows to
    // redraw (drawn_top, drawn_bottom); each draw_rows paints those of its rows. A change after
    // begin_draw shows in the next redraw.
    void begin_draw();
    void draw_rows(int top, int bottom);
    const Canvas& pixels() const { return canvas_; }
    // The rows the last draw changed: [top, bottom).
    int drawn_top() const { return drawn_top_; }
    int drawn_bottom() const { return drawn_bottom_; }
    // Every pixel the last draw changes in rows top..bottom-1, in two rectangles: the smallest
    // holding the view's, and the teaching panel's rows (w or h 0: none), so that the rows between
    // the arm and a moved slider are not sent again.
    struct ChangedRects {
        Rect view, panel;
    };
    ChangedRects changed_rects(int top, int bottom) const;
    // The next draw paints everything (what was painted may not all be there any more).
    void redraw_whole();

    // The calibration mode, on a card that holds its servos at a pulse (the simulated card, a
    // servo controller), starting from the pulses servo.txt gives them as it is first entered, Save
    // writing servo.txt and arm.txt (in the current folder). Elsewhere entering it only says why not.
    bool calibrating() const { return calibration_.has_value(); }
    // Enters the mode, or leaves it writing nothing, the servo where it is.
    void toggle_calibration(std::int64_t now_us);
    void calibration_key(CalibrationKey key, std::int64_t now_us);
    // A button of the calibration panel pressed; false when it was refused (the note says why).
    bool calibration_button(CalibrationButton b, std::int64_t now_us);
    CalibrationMode* calibration() { return calibration_ ? &*calibration_ : nullptr; }
    // The card holds servos for the mode (its Calibrate button is shown).
    bool offers_calibration() const { return card_ || card_hold_; }
    const std::string& calibration_note() const { return calibration_note_; }
    // The calibration strip's place: under the view, taller than the sliders' where the width asks.
    CalibrationPanelLayout calibration_layout() const {
        return {view_canvas_.height, canvas_.width, calibration_ ? calibration_->part() : CalibrationPart::joint,
                canvas_.height - view_canvas_.height};
    }
    // How many findings of the mode's feedback have been said on stderr so far.
    int calibration_findings_said() const { return findings_said_; }

    // The sliders' teaching device; only when teaches().
    bool teaches() const { return teach_.has_value(); }
    TeachDevice& teach() { return *teach_; }
    ArmView& view() { return view_; }

private:
    void fit_view();  // the view and the panel fitted to the canvas, all to be drawn
    void report_calibration();  // what the mode's feedback found, in the strip and on stderr
    enum class Drag { none, orbit, slider, centre, tip, calibrate, pulse };
    TeachPanelLayout layout() const { return {view_canvas_.height, canvas_.width}; }
    TeachPanelLook look() const;
    std::string simulated_arm_stands(int axis) const;
    bool over_tip(int x, int y) const;
    bool in_space() const;  // the tip is taught in space: space mode, or a drag of the tip
    void start_tip_drag();
    void drag_tip(int dx, int dy, std::int64_t now_us);
    // The caption's note: why the tip stopped, or that the pitch held (`held_pitch`) was let go.
    void mark_tip(bool over, TipFault fault, std::optional<double> held_pitch = std::nullopt);
    // Narrows the panel's rows top..bottom-1 to the sliders that moved, when nothing else changed.
    void changed_sliders(const TeachPanelLook& was, const TeachPanelLook& now, int* top, int* bottom) const;

    // A drag of the tip: where it leads (the goal), and the world millimetres of a pixel across,
    // up and, with Shift, away from the viewer (level), at the depth of the tip grabbed.
    struct TipDrag {
        TipGoal goal;
        Vec3 across, up, away;
    };

    ArmReadout& arm_;
    SimulatedCard* card_ = nullptr;  // where the sliders teach
    PulseHold* card_hold_ = nullptr;  // a servo controller's hold, for calibrating
    std::optional<SimulatedPulseHold> simulated_hold_;  // the simulated card's, made as the mode is entered
    std::optional<CalibrationMode> calibration_;  // (let go before the hold it drives goes)
    PulseRange pulse_ranges_[kCardAxes] = {};  // servo.txt's, as the mode was first entered
    bool pulse_ranges_read_ = false;
    std::string calibration_note_;
    int findings_said_ = 0;
    int calibration_pressed_ = -1;
    std::optional<TeachDevice> teach_;
    ArmView view_;
    SequenceSource sequence_;
    Canvas canvas_, view_canvas_;  // the view paints the top rows of canvas_ (lent to view_canvas_)
    TeachPanelLook drawn_look_{};
    const HeldAxes* held_ = nullptr;  // of the card's guard
    bool panel_drawn_ = false;
    bool view_pending_ = false, panel_pending_ = false;  // what the redraw begun paints
    TeachPanelLook pending_look_{};
    int panel_top_ = 0, panel_bottom_ = 0;  // the panel's rows the redraw begun paints
    int drawn_top_ = 0, drawn_bottom_ = 0;
    bool pad_connected_ = false;
    Drag drag_ = Drag::none;
    int drag_channel_ = -1;  // the slider dragged; the servo, dragging a calibration's pulse
    TipDrag tip_drag_{};
    bool shift_ = false;
    int last_x_ = 0, last_y_ = 0;
};

}  // namespace armpanel
