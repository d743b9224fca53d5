// A servo held beside the program at a pulse in microseconds, for calibrating its joint: the
// card takes it slowly from where it is toward the pulse asked, never beyond what the card may
// put out, and sets the program's own writes to that axis aside meanwhile. Let go, the servo
// stays where it was put until the program commands that axis something new, which then moves
// it at the axis's own limits. The simulated card and the servo controllers hold one.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace armpanel {

constexpr double kCalibrationSlewUsPerS = 200.0;  // a held servo never moves faster than this

// The pulses a card puts out for axis values 0 and 255 (servo.txt's `pulse LOW HIGH`).
struct PulseRange {
    double low_us;
    double high_us;
    double least_us() const { return low_us < high_us ? low_us : high_us; }
    double most_us() const { return low_us < high_us ? high_us : low_us; }
    double middle_us() const { return (low_us + high_us) / 2; }
};

class PulseHold {
public:
    virtual ~PulseHold() = default;
    // The pulses the axis's servo may be held at (least_us..most_us): the card never drives it
    // beyond them.
    virtual PulseRange hold_range(int axis) const = 0;
    // Why the axis's servo cannot be held now, "" when it can (a servo the controller has
    // released gets no target from a hold either).
    virtual std::string hold_refused(int axis) const = 0;
    // Holds the servo, on its way from where it is now toward target_us (brought within
    // hold_range) at most kCalibrationSlewUsPerS; asked again, it turns toward the new pulse from
    // where it is. False, with why, when it cannot be held: nothing is sent then.
    virtual bool hold_pulse(int axis, double target_us, std::int64_t now_us, std::string& why) = 0;
    // Whether the servo is held now (a servo released meanwhile is not).
    virtual bool holding(int axis) const = 0;
    // Where the servo is now in microseconds, the hold moved on to now_us (held or not); none
    // where nobody knows (a released servo).
    virtual std::optional<double> servo_pulse(int axis, std::int64_t now_us) = 0;
    // The pulse a mark made now takes: the one the servo is given, as the card can put it out.
    virtual std::optional<double> marked_pulse(int axis, std::int64_t now_us) = 0;
    // Lets go of the servo where it is now.
    virtual void let_go(int axis, std::int64_t now_us) = 0;
};

}  // namespace armpanel
