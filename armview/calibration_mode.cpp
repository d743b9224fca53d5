#include "armview/calibration_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "calibration/calibration_save.h"
#include "calibration/settings_lines.h"
#include "platform/line_file.h"

namespace armpanel {
namespace {

constexpr int kCalibratedAxes = 3;  // base, shoulder, elbow: one servo, one joint
constexpr const char* kJointNames[kCalibratedAxes] = {"base", "shoulder", "elbow"};
constexpr const char* kMarkNames[] = {"straight", "second angle", "one end", "the other end"};

}  // namespace

CalibrationMode::CalibrationMode(PulseHold& hold, const PulseRange (&ranges)[kCardAxes]) : hold_(hold) {
    std::copy(std::begin(ranges), std::end(ranges), ranges_);
}

CalibrationMode::~CalibrationMode() { leave(); }

PulseRange CalibrationMode::slider_range() const {
    const PulseRange r = hold_.hold_range(axis_.value_or(0));
    return {r.least_us(), r.most_us()};
}

bool CalibrationMode::choose(int axis, std::int64_t now_us, std::string& why) {
    if (axis < 0 || axis >= kCalibratedAxes) {
        why = "only the base, the shoulder and the elbow (axes 0, 1 and 2) are calibrated here";
        return false;
    }
    if (ranges_[axis].low_us == ranges_[axis].high_us) {
        why = "the axis's pulse range is empty";
        return false;
    }
    why = hold_.hold_refused(axis);
    if (!why.empty()) return false;
    if (axis_ && *axis_ != axis) hold_.let_go(*axis_, now_us);  // left where it was put
    axis_ = axis;
    for (auto& m : marks_) m.reset();
    last_us_ = now_us;
    // from where the servo is held now, or where the card has it, slowly to the middle
    const PulseRange may = slider_range();
    target_us_ = std::clamp(ranges_[axis].middle_us(), may.low_us, may.high_us);
    send(now_us);
    return true;
}

void CalibrationMode::move_to(double pulse_us, std::int64_t now_us) {
    if (!axis_) return;
    last_us_ = std::max(last_us_, now_us);
    const PulseRange may = slider_range();
    target_us_ = std::clamp(pulse_us, may.low_us, may.high_us);
    send(now_us);
}

void CalibrationMode::nudge(double delta_us, std::int64_t now_us) {
    if (!axis_) return;
    // a servo no longer held goes on from where it is, not from the pulse it was last asked
    const double from = hold_.holding(*axis_) ? target_us_ : hold_.servo_pulse(*axis_, now_us).value_or(target_us_);
    move_to(from + delta_us, now_us);
}

void CalibrationMode::advance(std::int64_t now_us) {
    if (!axis_) return;
    last_us_ = std::max(last_us_, now_us);
    if (const auto at = hold_.servo_pulse(*axis_, now_us)) pulse_us_ = *at;
    if (hold_.holding(*axis_)) return;
    // released meanwhile, or engaged again since: held again only when the user moves it
    refused_ = hold_.hold_refused(*axis_);
    if (refused_.empty()) refused_ = "let go; move it to hold it again from where it is";
}

void CalibrationMode::send(std::int64_t now_us) {
    std::string why;
    refused_ = hold_.hold_pulse(*axis_, target_us_, now_us, why) ? "" : why;
    if (const auto at = hold_.servo_pulse(*axis_, now_us)) pulse_us_ = *at;
}

bool CalibrationMode::mark(CalibrationMark which, std::string& why) {
    if (!axis_) {
        why = "choose a joint first";
        return false;
    }
    const std::optional<double> given = hold_.holding(*axis_) ? hold_.marked_pulse(*axis_, last_us_) : std::nullopt;
    if (!given) {
        why = "the servo is not held: " + (refused_.empty() ? std::string("move it first") : refused_);
        return false;
    }
    marks_[static_cast<int>(which)] = *given;  // the pulse the servo is given
    return true;
}

bool CalibrationMode::set_second_angle(double deg, std::string& why) {
    if (deg == 0 || std::fabs(deg) > kCalibrationSecondMaxDeg) {
        why = "the second angle lies within -180..180 and is not 0";
        return false;
    }
    second_deg_ = deg;
    marks_[static_cast<int>(CalibrationMark::second)].reset();  // marked for the angle it had
    return true;
}

bool CalibrationMode::accept(std::string& why) {
    if (!axis_) {
        why = "choose a joint first";
        return false;
    }
    for (int i = 0; i < 4; ++i)
        if (!marks_[i]) {
            why = std::string("mark ") + kMarkNames[i] + " first";
            return false;
        }
    const auto c = calibrate_joint({*marks_[0], *marks_[1], second_deg_, *marks_[2], *marks_[3]}, why);
    if (!c) return false;
    done_[*axis_] = c;
    return true;
}

bool CalibrationMode::save(const std::string& servo_path, const std::string& arm_path, std::string& why) {
    const LineFile servo = read_line_file(servo_path), arm = read_line_file(arm_path);
    for (const auto* f : {&servo, &arm})
        if (!f->ok()) {
            why = (f == &servo ? servo_path : arm_path) + ": " + f->error;
            return false;
        }
    std::string servo_text = servo.text, arm_text = arm.text;
    bool any = false;
    for (int a = 0; a < kCalibratedAxes; ++a) {
        if (!done_[a]) continue;
        any = true;
        const JointCalibration& c = *done_[a];
        servo_text = with_servo_pulse(servo_text, a, static_cast<int>(std::lround(c.pulse_low_us)),
                                      static_cast<int>(std::lround(c.pulse_high_us)));
        arm_text = with_joint_row(arm_text, static_cast<Joint>(a), c.row);
        arm_text = with_joint_limit(arm_text, static_cast<Joint>(a), c.limit);
    }
    if (!any) {
        why = "no joint is calibrated yet";
        return false;
    }
    return save_together({servo_path, servo_text}, {arm_path, arm_text}, why);
}

void CalibrationMode::leave() {
    if (axis_) hold_.let_go(*axis_, last_us_);
    axis_.reset();
}

std::string CalibrationMode::status() const {
    if (!axis_) return "";
    char head[96];
    std::snprintf(head, sizeof head, "%d %s: %.0f us", *axis_, kJointNames[*axis_], pulse_us_);
    std::string s = head, left;
    if (!refused_.empty()) return s + "; not held: " + refused_;
    for (int i = 0; i < 4; ++i) {
        if (marks_[i]) continue;
        std::string name = kMarkNames[i];
        if (i == 1) {
            char angle[32];
            std::snprintf(angle, sizeof angle, "%g deg", second_deg_);
            name = angle;
        }
        left += (left.empty() ? "" : ", ") + name;
    }
    return s + (left.empty() ? "; all marked" : "; to mark: " + left);
}

}  // namespace armpanel
