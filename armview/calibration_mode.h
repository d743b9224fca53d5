// Calibrating the arm, a joint at a time, beside the program: the user moves one servo slowly in
// microseconds and marks where its joint stands straight, a second known angle and its two
// mechanical ends; Save writes servo.txt and arm.txt together. Until then nothing is written,
// and leaving leaves the servo where the user put it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "armio/pulse_hold.h"
#include "calibration/joint_calibration.h"
#include "platform/card_registers.h"

namespace armpanel {

constexpr double kCalibrationSecondDeg = 90.0;        // the second angle, unless changed
constexpr double kCalibrationSecondMaxDeg = 180.0;    // the second angle lies within -180..180

enum class CalibrationMark { straight, second, end_a, end_b };

class CalibrationMode {
public:
    // Holds the servos through `hold` (the card's), each starting from the middle of `ranges`,
    // the pulses servo.txt gives them; nothing moves until a joint is chosen.
    CalibrationMode(PulseHold& hold, const PulseRange (&ranges)[kCardAxes]);
    ~CalibrationMode();
    CalibrationMode(const CalibrationMode&) = delete;
    CalibrationMode& operator=(const CalibrationMode&) = delete;

    // Takes up a joint (base, shoulder or elbow: axes 0..2), its marks cleared and its servo on
    // its way, slowly, to the middle of its travel. False, with why, for any other axis, or a
    // servo the card cannot hold (released).
    bool choose(int axis, std::int64_t now_us, std::string& why);
    // Where the user wants the servo: it goes there slowly, within the pulses the card may give
    // it. A servo the card no longer holds (released meanwhile) is held again from where it is,
    // once it can be; until then nothing is sent and the status says why.
    void move_to(double pulse_us, std::int64_t now_us);
    void nudge(double delta_us, std::int64_t now_us);
    // The servo moves on toward the user's pulse, at most the slew rate.
    void advance(std::int64_t now_us);
    // Marks the pulse the servo has now; false, with why, before a joint is chosen.
    bool mark(CalibrationMark which, std::string& why);
    // The second known angle, degrees, not 0.
    bool set_second_angle(double deg, std::string& why);
    // The joint's calibration from its marks, kept for Save; false, with why, while a mark is
    // missing or the marks give none. A joint done again replaces what it had.
    bool accept(std::string& why);
    // servo.txt and arm.txt with every accepted joint, written together; false, with why, when
    // nothing is accepted or the files cannot be saved (both then as they were).
    bool save(const std::string& servo_path, const std::string& arm_path, std::string& why);
    // Lets go of the servo where it is now, writing nothing.
    void leave();
    // The pulses the slider spans: those the card may give the joint's servo.
    PulseRange slider_range() const;

    std::optional<int> axis() const { return axis_; }
    double pulse_us() const { return pulse_us_; }
    // The joint's servo is held (false before a joint is chosen, or while the card cannot hold it).
    bool held() const { return axis_ && refused_.empty(); }
    double target_us() const { return target_us_; }
    double second_angle() const { return second_deg_; }
    bool marked(CalibrationMark which) const { return marks_[static_cast<int>(which)].has_value(); }
    const std::optional<JointCalibration>& accepted(int axis) const { return done_[axis]; }
    // One line for the window: the joint, its pulse and what is still to mark ("" when no joint).
    std::string status() const;

private:
    void send(std::int64_t now_us);

    PulseHold& hold_;
    PulseRange ranges_[kCardAxes];
    std::optional<int> axis_;
    double pulse_us_ = 0, target_us_ = 0;
    std::int64_t last_us_ = 0;
    std::string refused_;  // why the servo is not held now, "" while it is
    double second_deg_ = kCalibrationSecondDeg;
    std::optional<double> marks_[4];
    std::optional<JointCalibration> done_[kCardAxes];
};

}  // namespace armpanel
