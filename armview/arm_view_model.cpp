/*
 * Runs the arm window: it turns mouse, wheel and calibration input into moves of the teaching
 * device, the calibration mode or the camera, and paints the 3D view above a panel strip on one
 * canvas. On a tick advance() steps the calibration mode, the arm's readout and the teaching
 * device, then hands the view the resulting state. The mouse handlers share drag_, which a press
 * sets, moves act on and the release clears. A redraw has two steps: begin_draw() fixes what will
 * be painted, then draw_rows() paints it a band at a time. Resizing and entering or leaving
 * calibration go through fit_view(), which forces a whole redraw.
 */
#include "armview/arm_view_model.h"

#include "geometry/kinematics.h"

#include "backends/servocard/servo_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <climits>
#include <cstring>

namespace armpanel {
namespace {
constexpr int kLeastViewRows = 40;  // of view left over the calibration strip in the shortest window
}  // namespace

// With the simulated card there is a teaching device, so the sliders, centring and tip dragging
// work, and calibration gets its pulse hold built from the card on entry.
ArmViewModel::ArmViewModel(SimulatedCard& card, const JointTable& table, SequenceSource sequence)
    : arm_(card), card_(&card), teach_(std::in_place, card, table), view_(table), sequence_(sequence) {
    resize(kArmWindowWidth, kArmWindowHeight);
}

// With a readout alone teach_ stays empty: the sliders are shown at the centre, the tip cannot be
// grabbed, and calibration uses the pulse hold the readout supplies. Code reached from here must
// test teach_ before using it.
ArmViewModel::ArmViewModel(ArmReadout& arm, const JointTable& table, SequenceSource sequence)
    : arm_(arm), card_hold_(arm.pulse_hold()), view_(table), sequence_(sequence) {
    resize(kArmWindowWidth, kArmWindowHeight);
}

// Enters calibration or, when it is already on, leaves it. A refusal changes nothing but the note,
// which look() then shows as the panel's status.
void ArmViewModel::toggle_calibration(std::int64_t now_us) {
    calibration_note_.clear();
    if (calibration_) {
        calibration_.reset();  // lets go of the servo where it is; nothing written
        fit_view();
        return;
    }
    if (!offers_calibration()) {
        calibration_note_ = kNoPulseHold;
        return;
    }
    arm_.follow(now_us);
    // servo.txt as first entered: a calibration saved since is read at the next start, by the
    // program and the card as by the mode
    if (!pulse_ranges_read_) {
        const ServoMapRead servo = read_servo_map_any(kServoMapFile);
        for (int a = 0; a < kCardAxes; ++a)
            pulse_ranges_[a] = {double(servo.map.axes[a].low_us), double(servo.map.axes[a].high_us)};
        pulse_ranges_read_ = true;
    }
    // The mode is empty at this point, so replacing the simulated hold of an earlier visit leaves
    // no live mode referring to it.
    PulseHold* hold = card_ ? &simulated_hold_.emplace(*card_, pulse_ranges_) : card_hold_;
    calibration_.emplace(*hold, pulse_ranges_);
    calibration_->watch_feedback(arm_, view_.table());
    fit_view();
}

// Gives one button's action to the mode and shows the outcome in the note: the reason when it was
// refused, a message for accept, verify and save, otherwise nothing. Returns whether the action
// was done; false as well when calibration is off.
bool ArmViewModel::calibration_button(CalibrationButton b, std::int64_t now_us) {
    if (!calibration_) return false;
    CalibrationMode& mode = *calibration_;
    std::string why;
    bool done = true;
    calibration_note_.clear();
    switch (b) {
    case CalibrationButton::base:
    case CalibrationButton::shoulder:
    case CalibrationButton::elbow:
    case CalibrationButton::wrist:
    // The enumerator's number is passed as the part button's index, so these five must keep the
    // same numbers as the part buttons.
    case CalibrationButton::gripper: done = mode.choose(axis_of_part_button(static_cast<int>(b)), now_us, why); break;
    case CalibrationButton::straight: done = mode.mark(CalibrationMark::straight, why); break;
    case CalibrationButton::second: done = mode.mark(CalibrationMark::second, why); break;
    case CalibrationButton::end1: done = mode.mark(CalibrationMark::end_a, why); break;
    case CalibrationButton::end2: done = mode.mark(CalibrationMark::end_b, why); break;
    case CalibrationButton::turn: done = mode.mark(CalibrationMark::turn, why); break;
    case CalibrationButton::turn1: done = mode.mark(CalibrationMark::turn_end_a, why); break;
    case CalibrationButton::turn2: done = mode.mark(CalibrationMark::turn_end_b, why); break;
    case CalibrationButton::accept:
        done = mode.accept(why);
        if (done) {
            const CalibrationPart part = mode.part();
            calibration_note_ = std::string(part == CalibrationPart::wrist     ? "the wrist"
                                            : part == CalibrationPart::gripper ? "the gripper"
                                                                               : "the joint") +
                                " accepted: Save writes it, or take up another part";
        }
        break;
    case CalibrationButton::verify:
        done = mode.verify(now_us, why);
        if (done) calibration_note_ = "the test move plays: the ghost is where the calibration puts the joint";
        break;
    case CalibrationButton::save:
        done = mode.save(kServoMapFile, kArmFileName, why);
        if (done) calibration_note_ = "saved servo.txt and arm.txt (read at the next start)";
        break;
    // Leaving destroys the object that mode refers to, so this case returns at once instead of
    // going on to the code below.
    case CalibrationButton::leave: toggle_calibration(now_us); return true;
    case CalibrationButton::count: break;
    }
    if (!done) calibration_note_ = why;
    // Comes last, so that a finding the action has just produced replaces the note set above.
    report_calibration();
    return done;
}

// Keys that have a button go through calibration_button() and so leave the same notes; the nudges,
// angle steps and the test of all parts act on the mode directly.
void ArmViewModel::calibration_key(CalibrationKey key, std::int64_t now_us) {
    if (!calibration_) return;
    CalibrationMode& mode = *calibration_;
    std::string why;
    switch (key) {
    case CalibrationKey::base: calibration_button(CalibrationButton::base, now_us); break;
    case CalibrationKey::shoulder: calibration_button(CalibrationButton::shoulder, now_us); break;
    case CalibrationKey::elbow: calibration_button(CalibrationButton::elbow, now_us); break;
    case CalibrationKey::wrist: calibration_button(CalibrationButton::wrist, now_us); break;
    case CalibrationKey::gripper: calibration_button(CalibrationButton::gripper, now_us); break;
    case CalibrationKey::less: mode.nudge(-kCalibrationKeyUs, now_us); break;
    case CalibrationKey::more: mode.nudge(kCalibrationKeyUs, now_us); break;
    case CalibrationKey::much_less: mode.nudge(-10 * kCalibrationKeyUs, now_us); break;
    case CalibrationKey::much_more: mode.nudge(10 * kCalibrationKeyUs, now_us); break;
    // The last argument picks the servo: the _b keys move servo 1, which a part driven by two
    // servos has beside servo 0.
    case CalibrationKey::less_b: mode.nudge(-kCalibrationKeyUs, now_us, 1); break;
    case CalibrationKey::more_b: mode.nudge(kCalibrationKeyUs, now_us, 1); break;
    case CalibrationKey::much_less_b: mode.nudge(-10 * kCalibrationKeyUs, now_us, 1); break;
    case CalibrationKey::much_more_b: mode.nudge(10 * kCalibrationKeyUs, now_us, 1); break;
    case CalibrationKey::straight: calibration_button(CalibrationButton::straight, now_us); break;
    case CalibrationKey::second: calibration_button(CalibrationButton::second, now_us); break;
    case CalibrationKey::end1: calibration_button(CalibrationButton::end1, now_us); break;
    case CalibrationKey::end2: calibration_button(CalibrationButton::end2, now_us); break;
    case CalibrationKey::turn: calibration_button(CalibrationButton::turn, now_us); break;
    case CalibrationKey::turn_end1: calibration_button(CalibrationButton::turn1, now_us); break;
    case CalibrationKey::turn_end2: calibration_button(CalibrationButton::turn2, now_us); break;
    case CalibrationKey::angle_less:
    case CalibrationKey::angle_more: {
        const double step = key == CalibrationKey::angle_less ? -kCalibrationAngleStepDeg : kCalibrationAngleStepDeg;
        double next = mode.second_angle() + step;
        // The test is for exactly 0, which is stepped over in the direction of travel: with a step
        // of 5, say, going down from 5 gives 0 and so moves on to -5.
        if (next == 0) next += step;  // 0 is straight itself
        calibration_note_ = mode.set_second_angle(next, why) ? "" : why;
        break;
    }
    case CalibrationKey::turn_less:
    case CalibrationKey::turn_more: {
        // Only the wrist has a turn angle; for another part the key does nothing and the note
        // stays.
        if (mode.part() != CalibrationPart::wrist) break;
        const double step = key == CalibrationKey::turn_less ? -kCalibrationAngleStepDeg : kCalibrationAngleStepDeg;
        double next = mode.turn_angle() + step;
        if (next == 0) next += step;
        calibration_note_ = mode.set_turn_angle(next, why) ? "" : why;
        break;
    }
    case CalibrationKey::accept: calibration_button(CalibrationButton::accept, now_us); break;
    case CalibrationKey::verify: calibration_button(CalibrationButton::verify, now_us); break;
    case CalibrationKey::verify_all:
        calibration_note_ = mode.verify_all(now_us, why) ? "the test moves play, one accepted part after another" : why;
        break;
    case CalibrationKey::save: calibration_button(CalibrationButton::save, now_us); break;
    // After this mode refers to a destroyed object; the report below is harmless because it tests
    // calibration_ first.
    case CalibrationKey::leave: toggle_calibration(now_us); break;
    }
    report_calibration();
}

// Moves a waiting finding from the mode to the note, the error output and the count. It is called
// after each tick, button and key, and an empty finding leaves the note as it was.
void ArmViewModel::report_calibration() {
    if (!calibration_) return;
    const std::string found = calibration_->take_finding();
    if (found.empty()) return;
    calibration_note_ = found;
    std::fprintf(stderr, "armpanel: calibration: %s\n", found.c_str());
    ++findings_said_;
}

// The state for the view is read only after the mode, the readout and the teaching device have all
// been stepped, so feedback and outputs belong to the same tick.
void ArmViewModel::advance(std::int64_t now_us) {
    if (calibration_) {
        calibration_->advance(now_us);
        report_calibration();
    }
    arm_.follow(now_us);
    if (teach_) teach_->advance(now_us);
    ArmState arm{};
    for (int i = 0; i < kAxes; ++i) {
        arm.feedback[i] = arm_.seen_feedback(i);
        arm.outputs[i] = arm_.sent_output(i);
        // an accepted part's ghost where its calibration puts it, over the arm its feedback shows
        if (calibration_)
            if (const auto g = calibration_->ghost_value(i)) arm.outputs[i] = *g;
    }
    view_.update(arm, now_us);
    // The same rule as in mark_tip(), applied again here because the space mode can change without
    // any mouse event.
    view_.show_space_axes(in_space() || view_.tip_mark().marked);
    if (sequence_) view_.set_path(sequence_());
    if (held_) view_.set_held(*held_);
}

// Sizes under the window's minimum are raised to it. An unchanged size returns early, which keeps
// the last picture and so the partial redraws.
void ArmViewModel::resize(int width, int height) {
    width = std::max(width, kArmWindowMinWidth);
    height = std::max(height, kArmWindowMinHeight);
    if (width == canvas_.width && height == canvas_.height) return;
    canvas_.resize(width, height);
    fit_view();
}

// With memory the canvas paints straight into the caller's buffer at the size given; with null it
// goes back to pixels of its own, held to the minimum size. The view is refitted even at an
// unchanged size, because a new buffer does not hold the last picture that partial redraws build
// on.
void ArmViewModel::paint_into(std::uint32_t* memory, int width, int height) {
    if (memory)
        canvas_.paint_into(memory, width, height);
    else
        canvas_.resize(std::max(width, kArmWindowMinWidth), std::max(height, kArmWindowMinHeight));
    fit_view();
}

// Splits the canvas between the view on top and the strip below. It must run after a change of
// canvas size or of calibration, since mouse handling and painting both take the border from
// view_canvas_.height.
void ArmViewModel::fit_view() {
    // the view's rows are the window canvas's top rows: view_canvas_ only lends them its size
    view_canvas_.width = canvas_.width;
    // the calibration strip takes the rows its text needs where the view keeps its least, and its
    // buttons' rows in any window (a short one keeps a band of view)
    int strip = kTeachPanelHeight;
    // Suppose a least window of 500 rows with a panel of 200, and a strip that wants 450 rows and
    // needs at least 300. A canvas of 700 rows has room for 400, so the strip gets 400 and the
    // view 300. A canvas of 320 has room for 20, the least raises that to 300, and the last limit
    // cuts it to 280, leaving the view its 40 rows.
    if (calibration_) {
        const int room = canvas_.height - (kArmWindowMinHeight - kTeachPanelHeight);
        const int least = std::max(kTeachPanelHeight, calibration_strip_least_height(canvas_.width));
        strip = std::min(std::max(std::min(calibration_strip_height(canvas_.width), room), least),
                         canvas_.height - kLeastViewRows);
    }
    view_canvas_.height = canvas_.height - strip;
    redraw_whole();
}

// Collects what the panel shows into one value. needs_redraw() and begin_draw() compare it with
// the look last drawn, so a new item on the panel has to be put in here, or its change will not
// cause a repaint.
TeachPanelLook ArmViewModel::look() const {
    TeachPanelLook l{};
    l.teach_source = arm_.teach_source();
    l.released = arm_.released_text();
    for (int i = 0; i < kTeachChannels; ++i) l.values[i] = teach_ ? teach_->channel(i) : kAxisCentre;
    l.dragged = drag_ == Drag::slider ? drag_channel_ : -1;
    l.centre_pressed = drag_ == Drag::centre;
    l.pad_connected = pad_connected_;
    l.calibrate_pressed = drag_ == Drag::calibrate;
    l.calibration_offered = offers_calibration();
    if (!teach_ && !calibration_) l.status = calibration_note_;  // why calibration was refused
    if (calibration_) {
        const CalibrationMode& mode = *calibration_;
        CalibrationPanelLook c;
        c.status = mode.status();
        if (teach_ && mode.axis()) c.status += "; " + simulated_arm_stands(*mode.axis());
        c.note = calibration_note_;
        c.part = mode.part();
        c.joint = mode.axis() ? part_button_of(*mode.axis()) : -1;
        // Pulses and their limits exist only for a chosen axis; without one the fields keep their
        // defaults.
        if (mode.axis())
            for (int s = 0; s < mode.servos(); ++s) {
                c.pulse_us[s] = mode.pulse_us(s);
                c.least_us[s] = mode.least_us(s);
                c.most_us[s] = mode.most_us(s);
            }
        c.second = mode.second_angle();
        c.turn_deg = mode.turn_angle();
        for (int i = 0; i < kCalibrationMarks; ++i) c.marked[i] = mode.marked(static_cast<CalibrationMark>(i));
        for (int i = 0; i < kCalibrationPartButtons; ++i) c.accepted[i] = mode.accepted(axis_of_part_button(i));
        c.pressed = calibration_pressed_;
        l.calibration = c;
    }
    // the gamepad's mode once there is one, and where the tip is while it is taught in space
    if (!teach_) return l;
    if (pad_connected_ || teach_->space_mode()) l.status = teach_->space_mode() ? "gamepad: space   " : "gamepad: joints";
    // Includes a tip drag made while the gamepad is in joints mode, as in_space() counts that too.
    if (in_space()) {
        const TipGoal g = teach_->tip();
        char where[96];
        std::snprintf(where, sizeof where, "tip x %.1f  y %.1f  z %.1f mm  pitch %.1f", g.tip.x, g.tip.y, g.tip.z,
                      g.pitch_deg);
        l.status += where;
    }
    return l;
}

// On the simulated card the solid arm is the emulated arm itself: where its part stands, as a
// user would read it off a real arm with a square and a protractor.
std::string ArmViewModel::simulated_arm_stands(int axis) const {
    double at[kAxes];
    for (int i = 0; i < kAxes; ++i) at[i] = arm_.seen_feedback(i);
    // The angles are worked out from all axes at once. Axes 3 and 4 get the same text, because
    // bend and turn are given together, and the axes below 3 are used directly as Joint values, so
    // the two numberings must agree.
    const JointAngles a = joint_angles(at, view_.table());
    char text[96];
    if (axis == 3 || axis == 4)
        std::snprintf(text, sizeof text, "the arm shows bend %.1f, turn %.1f deg", a[Joint::bend], a[Joint::turn]);
    else if (axis == 5)
        std::snprintf(text, sizeof text, "the arm shows %.1f mm open", a[Joint::gripper]);
    else
        std::snprintf(text, sizeof text, "the arm shows %.1f deg", a[static_cast<Joint>(axis)]);
    return text;
}

// The look is built and compared only when neither the view nor an undrawn panel has already
// settled the answer.
bool ArmViewModel::needs_redraw() const { return view_.changed() || !panel_drawn_ || !(look() == drawn_look_); }

const Canvas& ArmViewModel::draw() {
    begin_draw();
    draw_rows(0, canvas_.height);
    return canvas_;
}

// Clearing panel_drawn_ also stops begin_draw() from narrowing the panel to the sliders that
// moved.
void ArmViewModel::redraw_whole() {
    panel_drawn_ = false;
    view_.invalidate();
}

// Fixes the view's picture, the panel's look and the rows to paint, so that bands painted later
// agree even if the state moves on meanwhile. The changes count as drawn from here on, so the
// caller has to paint all the rows through draw_rows() before the next begin_draw().
void ArmViewModel::begin_draw() {
    // Starts as an empty range, top at the end and bottom at 0, which the min and max below can
    // widen.
    drawn_top_ = canvas_.height;
    drawn_bottom_ = 0;
    // Has to be noted before mark_drawn(), which clears the flag it is read from.
    view_pending_ = view_.changed();
    if (view_pending_) {
        view_.prepare(view_canvas_.width, view_canvas_.height);
        view_.mark_drawn();
        drawn_top_ = view_.repainted().top();
        drawn_bottom_ = view_.repainted().bottom();
    }
    pending_look_ = look();
    panel_pending_ = !panel_drawn_ || !(pending_look_ == drawn_look_);
    if (panel_pending_) {
        panel_top_ = view_canvas_.height;
        panel_bottom_ = canvas_.height;
        // Narrowing relies on the rest of the panel still being on the canvas, so it is skipped
        // when the panel has to be painted whole.
        if (panel_drawn_) changed_sliders(drawn_look_, pending_look_, &panel_top_, &panel_bottom_);
        drawn_top_ = std::min(drawn_top_, panel_top_);
        drawn_bottom_ = std::max(drawn_bottom_, panel_bottom_);
        drawn_look_ = pending_look_;
        panel_drawn_ = true;
    }
    if (drawn_top_ >= drawn_bottom_) drawn_top_ = drawn_bottom_ = 0;
}

// Where only sliders moved (their values, or which one is dragged), the rows of those sliders.
void ArmViewModel::changed_sliders(const TeachPanelLook& was, const TeachPanelLook& now, int* top, int* bottom) const {
    // Takes the new look with the old slider state put back. If that still differs from the old
    // look, something besides the sliders changed and the caller's full range stands.
    TeachPanelLook same = now;
    std::copy(std::begin(was.values), std::end(was.values), std::begin(same.values));
    same.dragged = was.dragged;
    if (!(same == was)) return;
    const TeachPanelLayout l = layout();
    // One range spans all changed rows: if sliders 1 and 3 moved, the row of 2 between them is
    // repainted too. With no changed row first stays above end and the caller's range is kept.
    int first = INT_MAX, end = INT_MIN;
    for (int i = 0; i < kTeachChannels; ++i) {
        if (was.values[i] == now.values[i] && (was.dragged == i) == (now.dragged == i)) continue;
        const Rect row = l.row(i);
        first = std::min(first, row.y);
        end = std::max(end, row.y + row.h);
    }
    if (first >= end) return;
    *top = std::max(first, view_canvas_.height);
    *bottom = std::min(end, canvas_.height);
}

// Paints the part of the pending redraw that lies in these rows; rows outside what begin_draw()
// found are skipped. A band may cross the border, in which case both the view and the panel paint
// their share.
void ArmViewModel::draw_rows(int top, int bottom) {
    top = std::max(top, drawn_top_);
    bottom = std::min(bottom, drawn_bottom_);
    const int view_bottom = std::min(bottom, view_canvas_.height);
    if (view_pending_ && top < view_bottom) {
        view_canvas_.band_top = top;
        view_canvas_.band_bottom = view_bottom;
        // The view's rows are the canvas's first rows at the same width, so the pixels fit both.
        // The pixels and lent must both be swapped back before the panel is painted, as that draws
        // on canvas_.
        view_canvas_.pixels.swap(canvas_.pixels);  // painted in place, no copy
        std::swap(view_canvas_.lent, canvas_.lent);
        view_.paint_prepared(view_canvas_);
        view_canvas_.pixels.swap(canvas_.pixels);
        std::swap(view_canvas_.lent, canvas_.lent);
    }
    if (panel_pending_ && top < panel_bottom_ && bottom > panel_top_) {
        canvas_.band_top = std::max(top, panel_top_);
        canvas_.band_bottom = std::min(bottom, panel_bottom_);
        draw_teach_panel(canvas_, layout(), pending_look_);
    }
    // Both canvases are opened to all rows again, so that the limits of this band do not cut off
    // later drawing.
    view_canvas_.band_top = canvas_.band_top = 0;
    view_canvas_.band_bottom = canvas_.band_bottom = INT_MAX;
}

// Tells which rectangles of a band the pending redraw touches: for the view the box around its
// repainted spans, for the panel the full width. A part with nothing to paint keeps a rectangle of
// zero width and height.
ArmViewModel::ChangedRects ArmViewModel::changed_rects(int top, int bottom) const {
    top = std::max(top, drawn_top_);
    bottom = std::min(bottom, drawn_bottom_);
    ChangedRects changed{{0, top, 0, 0}, {0, top, 0, 0}};
    if (view_pending_) {
        const PixelBox box = view_.repainted().bounds(top, std::min(bottom, view_canvas_.height));
        if (box.x0 < box.x1 && box.y0 < box.y1) changed.view = {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    }
    const int panel_y0 = std::max(top, panel_top_), panel_y1 = std::min(bottom, panel_bottom_);
    if (panel_pending_ && panel_y0 < panel_y1) changed.panel = {0, panel_y0, canvas_.width, panel_y1 - panel_y0};
    return changed;
}

// Decides by place what the press starts. In the view a single click on the tip grabs it, and any
// other press orbits, after a camera reset on a double click, even over the tip. Below the view
// the calibration strip, when open, takes the place of the slider panel.
void ArmViewModel::mouse_down(int x, int y, int clicks, std::int64_t now_us) {
    last_x_ = x;
    last_y_ = y;
    if (y < view_canvas_.height) {
        if (clicks < 2 && over_tip(x, y)) {
            start_tip_drag();
            return;
        }
        if (clicks >= 2) view_.reset_camera();
        drag_ = Drag::orbit;
        return;
    }
    if (calibration_) {
        const CalibrationPanelLayout cl = calibration_layout();
        for (int i = 0; i < kCalibrationButtons; ++i)
            if (cl.button(static_cast<CalibrationButton>(i)).contains(x, y)) {
                // The pressed button and the drag are set before the action, and nothing of the
                // mode is used after it, since the leave button ends the mode.
                calibration_pressed_ = i;
                drag_ = Drag::calibrate;
                calibration_button(static_cast<CalibrationButton>(i), now_us);
                return;
            }
        if (calibration_->axis() && cl.track_at(x, y) >= 0) {
            drag_ = Drag::pulse;
            drag_channel_ = cl.track_at(x, y);
            // The press itself counts as a first move, so the pulse goes to the pointer without
            // waiting for it to move.
            mouse_move(x, y, now_us);
        }
        return;
    }
    const TeachPanelLayout l = layout();
    if (!teach_) {
        if (offers_calibration() && l.calibrate_button().contains(x, y)) {
            drag_ = Drag::calibrate;
            toggle_calibration(now_us);
            return;
        }
        // the one way back for released servos
        if (l.centre_button().contains(x, y) && !arm_.released_text().empty()) {
            arm_.engage();
            drag_ = Drag::centre;
        }
        return;
    }
    if (l.calibrate_button().contains(x, y)) {
        drag_ = Drag::calibrate;
        toggle_calibration(now_us);
        return;
    }
    if (l.centre_button().contains(x, y)) {
        teach_->centre(now_us);
        drag_ = Drag::centre;
        return;
    }
    for (int i = 0; i < kTeachChannels; ++i) {
        if (!l.track(i).contains(x, y)) continue;
        drag_ = Drag::slider;
        drag_channel_ = i;
        // The value jumps to where the track was pressed; later moves set it from the pointer's
        // position, not from the distance moved.
        teach_->set_channel(i, l.value_at(i, x), now_us);
        return;
    }
}

void ArmViewModel::mouse_up(std::int64_t) {
    // Marks the tip afresh from the last pointer position, which drops any note about reach or
    // pitch that the drag left.
    if (drag_ == Drag::tip) mark_tip(over_tip(last_x_, last_y_), TipFault::none);
    drag_ = Drag::none;
    calibration_pressed_ = -1;
}

void ArmViewModel::mouse_move(int x, int y, std::int64_t now_us) {
    if (drag_ == Drag::orbit) view_.orbit(x - last_x_, y - last_y_);
    if (drag_ == Drag::slider) teach_->set_channel(drag_channel_, layout().value_at(drag_channel_, x), now_us);
    // The mode is tested again because a key can leave calibration while the button is still held
    // down.
    if (drag_ == Drag::pulse && calibration_ && calibration_->axis()) {
        const CalibrationMode& mode = *calibration_;
        const int servo = drag_channel_;
        calibration_->move_to(calibration_layout().pulse_at(x, mode.least_us(servo), mode.most_us(servo), servo), now_us,
                              servo);
    }
    if (drag_ == Drag::tip) drag_tip(x - last_x_, y - last_y_, now_us);
    if (drag_ == Drag::none) mark_tip(over_tip(x, y), TipFault::none);
    // Updated last, because the orbit and the tip drag above work on the distance since the
    // previous event.
    last_x_ = x;
    last_y_ = y;
}

// Dragging the tip counts as teaching in space whatever the gamepad's mode, so the axes and the
// tip's position show during the drag.
bool ArmViewModel::in_space() const { return teach_ && (teach_->space_mode() || drag_ == Drag::tip); }

bool ArmViewModel::over_tip(int x, int y) const {
    if (!teach_ || y >= view_canvas_.height) return false;  // the tip is taught only through the sliders' device
    const Projection p = view_.projection(view_canvas_.width, view_canvas_.height);
    const Vec3 cam = p.to_camera(view_.frame().tip);
    // A tip nearer than the near plane or behind the camera has no usable screen position.
    if (cam.z < kNearPlaneMm) return false;
    const Vec3 at = p.to_screen(cam);
    // The grab area is a circle of 12 pixels: a pointer 7 across and 9 down from the tip is 11.4
    // away and hits, while 9 and 9 is 12.7 away and misses.
    return std::hypot(at.x - x, at.y - y) <= kTipGrabPx;
}

void ArmViewModel::start_tip_drag() {
    drag_ = Drag::tip;
    const Projection p = view_.projection(view_canvas_.width, view_canvas_.height);
    // The size of a pixel at the tip's depth, so that the tip keeps up with the pointer: at a
    // depth of 900 mm and a focal length of 600 pixels it is 1.5 mm. It is fixed for the whole
    // drag, even when the depth changes.
    const double mm_per_px = p.to_camera(view_.frame().tip).z / p.focal();
    // The viewing direction laid flat, so a drag with Shift keeps the tip's height. It needs a
    // camera that does not look straight down, where nothing horizontal would be left to
    // normalize.
    const Vec3 level = normalized({p.ahead().x, p.ahead().y, 0});
    tip_drag_ = {teach_->tip(), p.right() * mm_per_px, p.up() * mm_per_px, level * mm_per_px};
    mark_tip(true, TipFault::none);
}

// At 1.5 mm a pixel, a move of 10 right and 4 up (dy is -4) shifts the goal 15 mm across and 6 mm
// up, or with Shift only 6 mm away. The goal adds up the pointer's moves apart from where the
// device puts the tip, so after a stretch out of reach the tip meets the pointer again on its way
// back.
void ArmViewModel::drag_tip(int dx, int dy, std::int64_t now_us) {
    TipDrag& d = tip_drag_;
    // screen rows run down; a pointer moved up takes the tip up, or with Shift away from the viewer
    d.goal.tip = d.goal.tip + (shift_ ? d.away * -dy : d.across * dx + d.up * -dy);
    // a drag gives no pitch: the one held since the drag began (or the wheel) goes where it must
    mark_tip(true, teach_->move_tip(d.goal, now_us, Pitch::free), d.goal.pitch_deg);
}

// Teaches a goal that does not come from the pointer, so the tip is not marked but the note still
// tells of a fault or a changed pitch. It needs the teaching device.
TipFault ArmViewModel::teach_tip(const TipGoal& goal, Pitch pitch, std::int64_t now_us) {
    const TipFault fault = teach_->move_tip(goal, now_us, pitch);
    mark_tip(false, fault, goal.pitch_deg);
    return fault;
}

// Gives the pitch the device holds now if it is off the wanted one by kPitchKeptDeg or more,
// otherwise nothing. It makes sense only after the move, as it reads the device's present state.
std::optional<double> ArmViewModel::pitch_let_go(double held) const {
    const double taken = teach_->tip().pitch_deg;
    if (std::fabs(taken - held) < kPitchKeptDeg) return std::nullopt;
    return taken;
}

// Builds the mark anew each time, so an old note or target does not linger. A fault comes before a
// changed pitch in the note. Without a teaching device it may be called only with no held pitch
// and outside a tip drag, as mouse_move() does, because both read teach_.
void ArmViewModel::mark_tip(bool over, TipFault fault, std::optional<double> held_pitch) {
    TipMark mark;
    mark.marked = over;
    if (drag_ == Drag::tip) mark.target = teach_->tip().tip;
    const std::optional<double> taken = held_pitch ? pitch_let_go(*held_pitch) : std::nullopt;
    if (fault != TipFault::none) {
        mark.note = std::string("out of reach: ") + tip_fault_text(fault);
    } else if (taken) {
        char note[96];
        std::snprintf(note, sizeof note, "pitch %.1f cannot be kept here: %.1f taken", *held_pitch, *taken);
        mark.note = note;
    }
    view_.set_tip_mark(mark);
    view_.show_space_axes(in_space() || over);
}

void ArmViewModel::wheel(int x, int y, int notches, std::int64_t now_us) {
    if (drag_ == Drag::tip || (drag_ == Drag::none && over_tip(x, y))) {
        // over the tip the wheel tilts the gripper where it is (a notch up tilts it up); a drag
        // goes on from there
        TipGoal goal = teach_->tip();
        // Starts from the pitch the device holds, so two notches up ask for 10 degrees more than
        // now.
        goal.pitch_deg += notches * kWheelPitchDeg;
        const TipFault fault = teach_->move_tip(goal, now_us);
        // The drag takes over the device's actual tip and pitch, so its next move does not undo
        // the tilt; any distance the goal had gained beyond reach is dropped.
        if (drag_ == Drag::tip) tip_drag_.goal = teach_->tip();
        mark_tip(true, fault);
        return;
    }
    if (y < view_canvas_.height) {
        view_.zoom(notches);
        return;
    }
    if (calibration_) {
        calibration_->nudge(notches * kCalibrationWheelUs, now_us, shift_ ? 1 : 0);  // with Shift the wrist's B
        return;
    }
    if (!teach_) return;
    const TeachPanelLayout l = layout();
    // The whole row of a slider takes the wheel, not just its track as for a press.
    for (int i = 0; i < kTeachChannels; ++i)
        if (l.row(i).contains(x, y)) teach_->nudge(i, notches, now_us);
}

}  // namespace armpanel
