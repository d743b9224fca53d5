/*
 * Shows button states one at a time, so that a press and its release between two passes are both
 * seen. New states wait in order behind the one shown. Each pass brings out the next, but only
 * after the current one has been read.
 */
#include "backends/window/button_feed.h"

#include <algorithm>

namespace armpanel {

void ButtonFeed::moved(int x, int y) {
    latest_.x = x;
    latest_.y = y;
    if (count_ == 0 && !held_) {
        shown_.x = x;
        shown_.y = y;
    }
}

void ButtonFeed::changed(unsigned buttons, int x, int y) {
    latest_ = MouseState{buttons, x, y};
    const unsigned last = count_ > 0 ? waiting_[count_ - 1].buttons : shown_.buttons;
    if (buttons == last) {
        moved(x, y);
        return;
    }
    if (count_ == kButtonStatesWaiting) keep_newest_click();
    waiting_[count_++] = latest_;
    if (count_ > 2) keep_newest_click();
}

// More than one click waits: what shows the newest change from the state shown is kept.
void ButtonFeed::keep_newest_click() {
    // Neighbouring states differ, so a newest state equal to the one shown needs the state before
    // it to be noticed. Shown 0 with 1, 0, 1 waiting keeps just the last 1.
    const int keep = waiting_[count_ - 1].buttons == shown_.buttons ? 2 : 1;
    std::copy(waiting_ + count_ - keep, waiting_ + count_, waiting_);
    count_ = keep;
}

void ButtonFeed::pass_begins(std::int64_t now_us) {
    pass_at_us_ = now_us;
    advance(now_us);
}

void ButtonFeed::read(std::int64_t now_us) {
    if (now_us - pass_at_us_ >= kLongestPassUs && now_us - shown_at_us_ >= kLongestPassUs) advance(now_us);
    read_since_shown_ = true;
}

void ButtonFeed::advance(std::int64_t now_us) {
    if (!read_since_shown_) return;
    if (count_ > 0) {
        shown_ = waiting_[0];
        std::copy(waiting_ + 1, waiting_ + count_, waiting_);
        --count_;
        held_ = true;
        read_since_shown_ = false;
        shown_at_us_ = now_us;
        return;
    }
    if (held_) {
        held_ = false;
        shown_.x = latest_.x;
        shown_.y = latest_.y;
    }
}

}  // namespace armpanel
