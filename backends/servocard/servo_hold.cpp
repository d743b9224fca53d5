// The servo card's hold of one servo for calibrating (servo_card.h): the user's pulse sent to it
// directly, under a speed limit of kCalibrationSlewUsPerS, the program's writes to it set aside.
#include <algorithm>
#include <cmath>

#include "backends/servocard/servo_card.h"
#include "backends/servocard/servo_plans.h"

namespace armpanel {

// The ends are quarter-microseconds in axis order, not sorted: an axis mapped 2000 to 1000 us
// gives {8000, 4000}. A servo that is held, parked or off its map may stand outside the mapped
// pulses, so it gets the full 500 to 2500 us.
std::pair<int, int> ServoCard::answer_range(int axis) const {
    const Servo& s = servos_[axis];
    if (s.held || s.parked || s.off_map) return {kPulseMinUs * kQuartersPerUs, kPulseMaxUs * kQuartersPerUs};
    return {pulse_for(map_.axes[axis], 0), pulse_for(map_.axes[axis], kAxisMax)};
}

std::string ServoCard::hold_refused(int axis) const {
    if (!answering_) return "the servo controller on " + name_ + " does not answer";
    if (releases_.released(axis))
        return "axis " + std::to_string(axis) + " is released (" + releases_.text_of(axis) +
               "): engage it first (Ctrl+E), and it goes to the program's pose";
    if (!servos_[axis].known) return "where axis " + std::to_string(axis) + "'s servo is is not known yet";
    return "";
}

bool ServoCard::hold_pulse(int axis, double target_us, std::int64_t now_us, std::string& why) {
    // An empty reason means the hold is accepted. A refusal returns before the servo's state is
    // touched, and a success leaves why empty.
    why = hold_refused(axis);
    if (!why.empty()) return false;
    Servo& s = servos_[axis];
    const double us = std::clamp(target_us, double{kPulseMinUs}, double{kPulseMaxUs});
    s.hold_qus = static_cast<int>(std::lround(us)) * kQuartersPerUs;  // whole us, as every protocol can say
    s.held = s.hold_due = s.off_map = true;
    s.parked = false;
    // never in the middle of the program's pass: then after its group
    if (!group_pending()) send_holds(now_us);
    return true;
}

void ServoCard::send_holds(std::int64_t now_us) {
    if (!answering_) return;
    for (int a = 0; a < kAxes; ++a) {
        Servo& s = servos_[a];
        if (!s.hold_due) continue;
        // Cleared before the tests below, so a hold that no longer applies is dropped instead of
        // being tried again on the next call.
        s.hold_due = false;
        if (!s.held || !s.known || releases_.released(a)) continue;
        check_errors_before_targets(now_us);
        // The error check can change both of these, so they are tested again before bytes are
        // built.
        if (!answering_ || releases_.released(a)) return;  // found released: nothing goes out
        const AxisMap& m = map_.axes[a];
        const double from = at_qus(a, now_us);
        const double way = s.hold_qus - from;
        // The product is positive when the new way and the move under way have the same sign. From
        // 6000, a move to 7000 redirected to 6500 goes onward; redirected to 5500 it reverses, and
        // the new plan starts from speed 0.
        const bool onward = s.moving && way * (s.to_qus - s.from_qus) > 0;
        const double speed_now = onward ? planned_speed(plans_->servo[a], static_cast<double>(now_us - s.start_us) / 1e6) : 0;
        MotionLimits slow = limits_of(m);
        // A speed of 0 means no limit, so a plain min would choose 0 instead of the calibration
        // limit.
        slow.speed = slow.speed > 0 ? std::min(slow.speed, kCalibrationSlewUsPerS) : kCalibrationSlewUsPerS;
        ServoPlan& p = plans_->servo[a];
        // The way is in quarter-microseconds and the planner takes microseconds. The starting
        // speed is capped too, since the move being replaced may run faster than the calibration
        // limit.
        p = plan_group({{way / kQuartersPerUs, slow, std::min(speed_now, slow.speed)}}, 0, dialect_.units).servos[0];
        std::vector<std::uint8_t> bytes;
        const int told = p.speeds.front().told;
        // The speed command goes ahead of the target in the same bytes, and is left out when the
        // controller already has that speed. Without speed commands the speed travels inside the
        // target.
        if (dialect_.has_speed_commands && told != s.speed_units) {
            bytes = dialect_.encode_speed(m.channel, told);
            s.speed_units = told;
        }
        const auto t = dialect_.encode_targets({{m.channel, s.hold_qus, dialect_.has_speed_commands ? 0 : told}}, 0);
        bytes.insert(bytes.end(), t.begin(), t.end());
        s.from_qus = from;
        s.to_qus = s.hold_qus;
        aim(a, s.hold_qus);
        s.start_us = s.sent_us = now_us;
        s.moving = p.distance > 0;
        s.next_step = 1;
        s.target_due = false;
        s.changed = false;
        s.on_controller = true;
        send(bytes, now_us);
    }
}

std::optional<double> ServoCard::servo_pulse(int axis, std::int64_t now_us) {
    const Servo& s = servos_[axis];
    if (releases_.released(axis) || !s.known) return std::nullopt;
    // the controller's word once the move has had its time; else where the plan has it
    if (s.read_us >= arrive_us(axis) && s.read_us >= s.sent_us) return s.read_qus / double{kQuartersPerUs};
    return at_qus(axis, now_us) / kQuartersPerUs;
}

std::optional<double> ServoCard::marked_pulse(int axis, std::int64_t now_us) {
    if (!holding(axis)) return std::nullopt;
    if (answering_ && !group_pending()) {
        const Exchange e = ask({{ServoQuestion::Kind::position, map_.axes[axis].channel}}, now_us);
        int qus = 0;
        // A reading that was not taken falls through to servo_pulse, which answers from the last
        // reading or the plan.
        const bool good = e.answered && take_position(axis, e.readings[0], now_us, &qus);
        settle_suspects(now_us);
        if (good) return qus / double{kQuartersPerUs};
    }
    return servo_pulse(axis, now_us);
}

void ServoCard::let_go(int axis, std::int64_t now_us) {
    Servo& s = servos_[axis];
    if (!s.held) return;
    // a servo still on its way stops where it is now
    if (s.moving && s.known && !releases_.released(axis)) {
        // Rounded to a whole microsecond, as hold_pulse does: 6001.3 quarters become 6000.
        const int at = static_cast<int>(std::lround(at_qus(axis, now_us) / kQuartersPerUs)) * kQuartersPerUs;
        if (at != s.hold_qus) {
            s.hold_qus = at;
            s.hold_due = true;
            if (!group_pending()) send_holds(now_us);
        }
    }
    s.held = false;
    // This keeps answer_range on the full pulse range although held is now false; the next
    // hold_pulse clears it.
    s.parked = true;
}

}  // namespace armpanel
