// Mouse buttons as the driver's readings show them, without a queue of clicks. A new state of
// the buttons is shown from the start of a pass of the program's loop (its keyboard poll), and
// stays until every button row of that pass has read it; then the next one waiting follows.
// A press and release that both came between two passes are so seen once each. When more
// clicks wait than that, only the newest is kept. Time is handed in; the feed keeps no clock.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr int kButtonStatesWaiting = 8;           // states that may wait to be shown
constexpr std::int64_t kLongestPassUs = 100'000;  // a loop that never polls the keyboard moves on after this

struct MouseState {
    unsigned buttons;  // bit 0 left, bit 1 right, bit 2 middle
    int x, y;          // frame pixels
    bool operator==(const MouseState&) const = default;
};

class ButtonFeed {
public:
    explicit ButtonFeed(MouseState start = {0, 0, 0}) : shown_(start), latest_(start) {}

    // The pointer moved; the buttons are as they were.
    void moved(int x, int y);
    // A button went down or up at this place.
    void changed(unsigned buttons, int x, int y);
    // The program begins a pass (it polls its keyboard).
    void pass_begins(std::int64_t now_us);
    // The driver is read now; state() is what it reports.
    void read(std::int64_t now_us);

    MouseState state() const { return shown_; }
    int waiting() const { return count_; }

private:
    void advance(std::int64_t now_us);
    void keep_newest_click();

    MouseState shown_;
    MouseState latest_;           // where the pointer is now
    bool read_since_shown_ = true;
    bool held_ = false;           // shown_ came from the queue: its place holds until a pass has read it
    std::int64_t shown_at_us_ = 0;
    std::int64_t pass_at_us_ = 0;  // the last pass_begins
    MouseState waiting_[kButtonStatesWaiting]{};
    int count_ = 0;
};

}  // namespace armpanel
