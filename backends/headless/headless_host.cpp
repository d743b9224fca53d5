#include "backends/headless/headless_host.h"

#include <cstdio>
#include <utility>

#include "backends/headless/png_image.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace armpanel {

void HeadlessHost::load(std::vector<ScriptStep> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    started_ = false;
    loaded_ = true;
}

void HeadlessHost::advance_us(std::int64_t us) {
    now_ += us;
    play();
}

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
    }
}

void HeadlessHost::end_program(int code) { throw ProgramExited{code}; }

// Carries out every step that is due, stopping at the first that must wait.
void HeadlessHost::play() {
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
        buttons_ = (buttons_ | s.press) & ~s.release;
        mouse_host_buttons(buttons_);
        reads_at_change_ = mouse_reads_;
        break;
    case StepKind::wait:
        break;
    case StepKind::sim:
        if (card_) card_->set_simulator(s.axes);
        break;
    case StepKind::arm:
        if (card_) {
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
    case StepKind::fault:
        if (card_) {
            card_->advance(now_);  // the arm has moved soundly up to now
            card_->set_fault(s.fault, s.noise);
        }
        break;
    case StepKind::shot:
        if (!write_png(s.file, frame_image())) {
            std::fprintf(stderr, "line %d: cannot write %s\n", s.line, s.file.c_str());
            ++shot_failures_;
        }
        break;
    }
}

bool HeadlessHost::finished(const ScriptStep& s) {
    switch (s.kind) {
    case StepKind::key:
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
    case StepKind::buttons:
        // a program that never reads the mouse leaves the change behind after a while
        return now_ - since_ >= s.us && (mouse_reads_ - reads_at_change_ >= kButtonSettleReads ||
                                         now_ - since_ >= kMouseReadTimeoutUs);
    case StepKind::wait:
        return now_ - since_ >= s.us;
    default:
        return true;
    }
}

}  // namespace armpanel
