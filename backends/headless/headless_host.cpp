/*
 * Runs a program on a clock that moves only through advance_us(), and feeds it scripted input on
 * the way. Delays, and all polls but main_loop_pass, lead to play(), which works through steps_ in
 * order: start() carries out a step's action once, then finished() is asked at this and later
 * calls until it lets the next step begin. Leaving is by exception, ScriptEnded from play() and
 * ProgramExited from end_program(), so whoever calls the program has to catch both.
 */
#include "backends/headless/headless_host.h"

#include <cstdio>
#include <utility>

#include "backends/headless/arm_shot.h"
#include "picture/png_image.h"
#include "platform/card.h"
#include "platform/keyboard.h"
#include "platform/line_file.h"
#include "platform/mouse.h"
#include "text/escaped.h"

namespace armpanel {

// Replaces a script still running. The clock, the buttons held and the read count carry over,
// which does no harm to timing because each step measures from its own start.
void HeadlessHost::load(std::vector<ScriptStep> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    started_ = false;
    loaded_ = true;
}

// The clock jumps the whole length before the player runs once. After a delay of 1 s, a wait of
// 0.1 s begun just before it ends at the full second, and the next step starts there.
void HeadlessHost::advance_us(std::int64_t us) {
    now_ += us;
    play();
}

// Widened before multiplying: in 32-bit unsigned arithmetic a delay above 4,294,967 ms would wrap.
void HeadlessHost::delay_ms(unsigned ms) { advance_us(std::int64_t{ms} * 1000); }

void HeadlessHost::poll(Poll what) {
    switch (what) {
    case Poll::keyboard_empty:
        advance_us(kIdlePollUs);
        break;
    case Poll::keyboard_read:
        play();
        break;
    case Poll::mouse_read:
        advance_us(kIdlePollUs);
        ++mouse_reads_;  // counted after the player, so a change made now is seen by this read
        break;
    case Poll::main_loop_pass:
        break;
    }
}

void HeadlessHost::end_program(int code) { throw ProgramExited{code}; }

void HeadlessHost::follow_arm() {
    // arm_view_at_us_ starts one step below zero, so the first call gets through even at time 0.
    // After a long delay the view gets one call with the latest time, not one for each 10 ms.
    if (!arm_view_ || now_ - arm_view_at_us_ < kArmViewStepUs) return;
    arm_view_at_us_ = now_;
    arm_view_->advance(now_);
}

// Carries out every step that is due, stopping at the first that must wait.
void HeadlessHost::play() {
    card_tick(now_);  // the card's own upkeep, on every screen
    follow_arm();
    if (!loaded_) return;
    while (next_ < steps_.size()) {
        const ScriptStep& s = steps_[next_];
        if (!started_) {
            start(s);
            started_ = true;
        }
        if (!finished(s)) return;
        ++next_;
        started_ = false;
        if (next_ == steps_.size()) return;  // the program moves on once more before the end
    }
    // Reached at the call after the last step finished, or at the first call for an empty script.
    // The player is switched off before the throw, so a later poll only keeps time.
    loaded_ = false;
    steps_.clear();
    throw ScriptEnded{};
}

void HeadlessHost::start(const ScriptStep& s) {
    since_ = now_;
    switch (s.kind) {
    case StepKind::key:
        keyboard_push(s.ascii, s.scan);
        key_read_ = false;
        break;
    case StepKind::move:
        mouse_host_position(s.x, s.y);
        break;
    case StepKind::buttons:
        // A bit in both masks ends up released. With left held (1), pressing right (2) gives 3,
        // and releasing left then gives 2.
        buttons_ = (buttons_ | s.press) & ~s.release;
        mouse_host_buttons(buttons_);
        // When this runs inside a mouse_read poll, that read is counted afterwards and so is the
        // first to see the change.
        reads_at_change_ = mouse_reads_;
        break;
    case StepKind::wait:
        break;
    case StepKind::simulator:
        if (card_) card_->set_simulator(s.axes);
        break;
    case StepKind::arm:
        if (card_) {
            // Brings the card up to the present first, so that the change counts from now and not
            // from the card's last advance.
            card_->advance(now_);
            card_->set_arm(s.axes);
        }
        break;
    case StepKind::speed:
        if (card_) {
            card_->advance(now_);
            if (s.instant)
                card_->set_instant();
            else
                card_->set_speed(s.speed);
        }
        break;
    case StepKind::mount:
        if (card_) {
            card_->advance(now_);
            card_->set_true_mount(s.mount_axis, s.mount);
        }
        break;
    case StepKind::fault:
        if (card_) {
            card_->advance(now_);  // the arm has moved soundly up to now
            card_->set_fault(s.fault, s.noise);
        }
        break;
    case StepKind::shot:
    case StepKind::armshot: {
        bool written = false;
        // An armshot without an arm view keeps this reason and counts as a failed picture, unlike
        // teach, pad and tip lines, which are passed over.
        std::string why = "no arm view";
        if (s.kind == StepKind::shot) {
            written = write_png(s.file, frame_image(), &why);
        } else if (arm_view_) {
            // follow_arm() may have left the view almost 10 ms behind the clock.
            arm_view_->advance(now_);
            written = write_arm_shot(s.file, *arm_view_, &why);
        }
        if (!written) {
            std::fprintf(stderr, "line %d: cannot write %s: %s\n", s.line, escaped(s.file).c_str(), escaped(why).c_str());
            ++shot_failures_;
        }
        break;
    }
    case StepKind::teach:
        if (!arm_view_) break;
        if (s.slider < 0)
            arm_view_->teach().centre(now_);
        else
            arm_view_->teach().set_channel(s.slider, s.value, now_);
        break;
    case StepKind::pad:
        pad(s, s.pad_raw);
        break;
    case StepKind::calibrate:
        calibrate(s);
        break;
    case StepKind::tip: {
        if (!arm_view_) break;
        TipGoal goal = arm_view_->teach().tip();
        goal.tip = s.tip;
        if (s.pitch) goal.pitch_deg = *s.pitch;
        // a pitch given is held; left out, the one the gripper has goes where it must
        const TipFault fault = arm_view_->teach_tip(goal, s.pitch ? Pitch::held : Pitch::free, now_);
        const std::optional<double> taken = arm_view_->pitch_let_go(goal.pitch_deg);
        if (fault != TipFault::none)
            std::fprintf(stderr, "line %d: tip %g %g %g: out of reach (%s)\n", s.line, s.tip.x,
                         s.tip.y, s.tip.z, tip_fault_text(fault));
        else if (taken)
            std::fprintf(stderr, "line %d: tip %g %g %g: pitch %.1f cannot be kept there: %.1f taken\n", s.line,
                         s.tip.x, s.tip.y, s.tip.z, goal.pitch_deg, *taken);
        break;
    }
    }
}

// A calibrate line: the arm window's calibration mode, entered at the first.
void HeadlessHost::calibrate(const ScriptStep& s) {
    if (!arm_view_ || !arm_view_->teaches()) return;
    arm_view_->advance(now_);
    // A leave line must not open the mode, or it would enter only to go out again.
    if (!arm_view_->calibrating() && s.calibrate != CalibrateAction::leave) arm_view_->toggle_calibration(now_);
    CalibrationMode& mode = *arm_view_->calibration();
    // Indexed by the value of s.mark, so the order here has to follow CalibrationMark.
    static constexpr CalibrationButton kMarkButtons[kCalibrationMarks] = {
        CalibrationButton::straight, CalibrationButton::second, CalibrationButton::end1,  CalibrationButton::end2,
        CalibrationButton::turn,     CalibrationButton::turn1,  CalibrationButton::turn2};
    std::string why;
    bool done = true;
    // If this count has changed by the end, the reason has already been given and the message
    // below is left out.
    const int said_before = arm_view_->calibration_findings_said();
    switch (s.calibrate) {
    case CalibrateAction::joint: done = mode.choose(static_cast<int>(s.amount), now_, why); break;
    case CalibrateAction::pulse:
        mode.move_to(s.amount, now_);
        if (s.amount_b) mode.move_to(*s.amount_b, now_, 1);
        break;
    case CalibrateAction::nudge:
        mode.nudge(s.amount, now_);
        if (s.amount_b) mode.nudge(*s.amount_b, now_, 1);
        break;
    case CalibrateAction::mark: done = arm_view_->calibration_button(kMarkButtons[static_cast<int>(s.mark)], now_); break;
    case CalibrateAction::angle: done = mode.set_second_angle(s.amount, why); break;
    case CalibrateAction::turn_angle: done = mode.set_turn_angle(s.amount, why); break;
    case CalibrateAction::accept: done = arm_view_->calibration_button(CalibrationButton::accept, now_); break;
    case CalibrateAction::verify: done = arm_view_->calibration_button(CalibrationButton::verify, now_); break;
    case CalibrateAction::verify_all: done = mode.verify_all(now_, why); break;
    case CalibrateAction::save: done = arm_view_->calibration_button(CalibrationButton::save, now_); break;
    case CalibrateAction::leave:
        if (arm_view_->calibrating()) arm_view_->toggle_calibration(now_);
        break;
    }
    // a refusal the feedback found is said once, as the mode said it
    if (!done && arm_view_->calibration_findings_said() == said_before)
        std::fprintf(stderr, "line %d: calibrate: %s\n", s.line,
                     escaped(why.empty() ? arm_view_->calibration_note() : why).c_str());
}

void HeadlessHost::pad(const ScriptStep& s, int raw) {
    if (!arm_view_) return;
    TeachDevice& teach = arm_view_->teach();
    if (s.pad_button)
        teach.set_pad_button(static_cast<PadButton>(s.pad_control), raw != 0, now_);
    else
        teach.set_pad_axis(static_cast<PadAxis>(s.pad_control), raw, now_);
}

bool HeadlessHost::finished(const ScriptStep& s) {
    switch (s.kind) {
    case StepKind::key:
        // A key pushed at 0 and found taken at 200 us lets the script go on from 100,200 us. One
        // left unread counts as read at 5,000,000 us exactly, even if a long delay jumped past
        // that, so the script goes on from 5,100,000 us.
        if (!key_read_) {
            if (keyboard_empty()) {
                read_at_ = now_;
            } else if (now_ - since_ >= kKeyReadTimeoutUs) {
                read_at_ = since_ + kKeyReadTimeoutUs;
            } else {
                return false;
            }
            key_read_ = true;
        }
        return now_ - read_at_ >= kKeyRunOnUs;
    // The reads and the 5 s limit never cut a hold short: one of 8 s lasts at least 8 s.
    case StepKind::buttons:
        // a program that never reads the mouse leaves the change behind after a while
        return now_ - since_ >= s.us && (mouse_reads_ - reads_at_change_ >= kButtonSettleReads ||
                                         now_ - since_ >= kMouseReadTimeoutUs);
    case StepKind::wait:
        return now_ - since_ >= s.us;
    case StepKind::calibrate: {  // a pulse line waits for the servo to get there
        CalibrationMode* mode = arm_view_ ? arm_view_->calibration() : nullptr;
        const bool verify = s.calibrate == CalibrateAction::verify || s.calibrate == CalibrateAction::verify_all;
        if (!mode || (s.calibrate != CalibrateAction::pulse && !verify)) return true;
        arm_view_->advance(now_);
        if (verify) return !mode->verifying();
        // Both servos are compared, since a pulse line may send the second one off too. If the
        // mode holds nothing, there is nothing to wait for.
        return !mode->held() || (mode->pulse_us(0) == mode->target_us(0) && mode->pulse_us(1) == mode->target_us(1));
    }
    case StepKind::pad:
        if (now_ - since_ < s.us) return false;
        // Happens once, because play() moves on after a true. With a time of 0 the control is set
        // and let go in the same call.
        pad(s, 0);  // let go
        return true;
    default:
        return true;
    }
}

}  // namespace armpanel
