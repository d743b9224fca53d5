/*
 * Joins the simulated card, the teaching device and the arm view into one window picture, and
 * routes mouse input to whichever part lies under the pointer. The canvas is split by rows: the
 * view above, the teaching panel in the bottom kTeachPanelHeight rows. advance feeds new state in;
 * a redraw then runs as begin_draw, which fixes what is to be painted, followed by draw_rows for
 * each band. A drag is remembered from mouse_down to mouse_up, so moves go to the part where it
 * began.
 */
#include "backends/armview/arm_view_model.h"

#include <algorithm>

namespace armpanel {

ArmViewModel::ArmViewModel(SimulatedCard& card, const JointTable& table, SequenceSource sequence)
    : card_(card), teach_(card), view_(table), sequence_(sequence) {
    resize(kArmWindowWidth, kArmWindowHeight);
}

void ArmViewModel::advance(std::int64_t now_us) {
    // The teaching device goes first, so that its new inputs are in the card before the card's arm
    // is read.
    teach_.advance(now_us);
    ArmState arm{};
    for (int i = 0; i < kArmAxes; ++i) {
        arm.feedback[i] = card_.position(i);
        arm.outputs[i] = card_.output(i);
    }
    view_.update(arm, now_us);
    if (sequence_) view_.set_path(sequence_());
}

void ArmViewModel::resize(int width, int height) {
    width = std::max(width, kArmWindowMinWidth);
    height = std::max(height, kArmWindowMinHeight);
    if (width == canvas_.width && height == canvas_.height) return;
    canvas_.resize(width, height);
    // the view's rows are the window canvas's top rows: view_canvas_ only lends them its size
    view_canvas_.width = width;
    view_canvas_.height = height - kTeachPanelHeight;
    // Both parts must be painted anew at the new size, even if nothing they show has changed.
    panel_drawn_ = false;
    view_.invalidate();
}

TeachPanelLook ArmViewModel::look() const {
    // Fields not set below keep their defaults; a null teach_source is what makes the panel draw
    // its sliders.
    TeachPanelLook l{};
    for (int i = 0; i < kTeachChannels; ++i) l.values[i] = teach_.channel(i);
    l.dragged = drag_ == Drag::slider ? drag_channel_ : -1;
    l.centre_pressed = drag_ == Drag::centre;
    l.pad_connected = pad_connected_;
    return l;
}

bool ArmViewModel::needs_redraw() const { return view_.changed() || !panel_drawn_ || !(look() == drawn_look_); }

const Canvas& ArmViewModel::draw() {
    begin_draw();
    draw_rows(0, canvas_.height);
    return canvas_;
}

void ArmViewModel::begin_draw() {
    // Starts as an empty range that each pending part widens. In a window 628 high, a change in
    // the panel alone gives rows 480 to 628.
    drawn_top_ = canvas_.height;
    drawn_bottom_ = 0;
    view_pending_ = view_.changed();
    if (view_pending_) {
        drawn_top_ = 0;
        drawn_bottom_ = view_canvas_.height;
        view_.prepare(view_canvas_.width, view_canvas_.height);
        view_.mark_drawn();
    }
    pending_look_ = look();
    panel_pending_ = !panel_drawn_ || !(pending_look_ == drawn_look_);
    if (panel_pending_) {
        drawn_top_ = std::min(drawn_top_, view_canvas_.height);
        drawn_bottom_ = canvas_.height;
        // Recorded before any band is painted, so a change made between bands differs from it and
        // asks for another redraw.
        drawn_look_ = pending_look_;
        panel_drawn_ = true;
    }
}

void ArmViewModel::draw_rows(int top, int bottom) {
    top = std::max(top, drawn_top_);
    bottom = std::min(bottom, drawn_bottom_);
    // A band may straddle both parts: with both pending, rows 400 to 500 become 400 to 480 for the
    // view and 480 to 500 for the panel.
    const int view_bottom = std::min(bottom, view_canvas_.height);
    if (view_pending_ && top < view_bottom) {
        view_canvas_.band_top = top;
        view_canvas_.band_bottom = view_bottom;
        view_canvas_.pixels.swap(canvas_.pixels);  // painted in place, no copy
        view_.paint_prepared(view_canvas_);
        // The buffer must be back in canvas_ before the panel draws into it.
        view_canvas_.pixels.swap(canvas_.pixels);
    }
    if (panel_pending_ && bottom > view_canvas_.height) {
        canvas_.band_top = std::max(top, view_canvas_.height);
        canvas_.band_bottom = bottom;
        draw_teach_panel(canvas_, layout(), pending_look_);
    }
    view_canvas_.band_top = canvas_.band_top = 0;
    view_canvas_.band_bottom = canvas_.band_bottom = INT_MAX;
}

void ArmViewModel::mouse_down(int x, int y, int clicks, std::int64_t now_us) {
    last_x_ = x;
    last_y_ = y;
    if (y < view_canvas_.height) {
        if (clicks >= 2) view_.reset_camera();
        drag_ = Drag::orbit;
        return;
    }
    const TeachPanelLayout l = layout();
    if (l.centre_button().contains(x, y)) {
        teach_.centre(now_us);
        drag_ = Drag::centre;
        return;
    }
    for (int i = 0; i < kTeachChannels; ++i) {
        if (!l.track(i).contains(x, y)) continue;
        drag_ = Drag::slider;
        drag_channel_ = i;
        teach_.set_channel(i, l.value_at(i, x), now_us);
        return;
    }
}

void ArmViewModel::mouse_up(std::int64_t) { drag_ = Drag::none; }

void ArmViewModel::mouse_move(int x, int y, std::int64_t now_us) {
    if (drag_ == Drag::orbit) view_.orbit(x - last_x_, y - last_y_);
    // Only the column counts once a slider is held, so the pointer may stray above or below its
    // row.
    if (drag_ == Drag::slider) teach_.set_channel(drag_channel_, layout().value_at(drag_channel_, x), now_us);
    last_x_ = x;
    last_y_ = y;
}

void ArmViewModel::wheel(int x, int y, int notches, std::int64_t now_us) {
    if (y < view_canvas_.height) {
        view_.zoom(notches);
        return;
    }
    const TeachPanelLayout l = layout();
    for (int i = 0; i < kTeachChannels; ++i)
        if (l.row(i).contains(x, y)) teach_.nudge(i, notches, now_us);
}

}  // namespace armpanel
