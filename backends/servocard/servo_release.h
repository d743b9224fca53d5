// The servos the card has found released: switched off by a controller error, with no pulse
// after a reconnect or at start. A released servo is sent no target (a jog, playback, Reset,
// closed loop or a reconnect does not change that) until the user re-engages it.
#pragma once
#include <string>
#include <vector>

#include "backends/servocard/servo_map.h"

namespace armpanel {

// What names the user's one way back, in the card's messages.
constexpr char kEngageHow[] = "Engage in the arm window, or Ctrl+E";

class ServoReleases {
public:
    // Marks the axis released for `cause` (kept from its first release); true when it was not yet.
    bool release(int axis, const std::string& cause);
    bool released(int axis) const { return released_[axis]; }
    bool any() const;
    std::vector<int> axes() const;
    // The released axes and their causes, as the arm window shows them ("" when none).
    std::string text() const;
    const std::string& text_of(int axis) const { return cause_[axis]; }
    // The releases of these axes end.
    void engage(const std::vector<int>& axes);

private:
    bool released_[kAxes] = {};
    std::string cause_[kAxes];
};

// "0", "3 and 4", "1, 2 and 5".
std::string axis_list(const std::vector<int>& axes);

}  // namespace armpanel
