#include "armview/calibration_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calibration/calibration_save.h"
#include "calibration/settings_lines.h"
#include "platform/line_file.h"

namespace armpanel {
namespace {

constexpr int kCalibratedAxes = 3;  // base, shoulder, elbow: one servo, one joint
constexpr const char* kJointNames[kCalibratedAxes] = {"base", "shoulder", "elbow"};
constexpr const char* kMarkNames[] = {"straight", "second angle", "one end", "the other end"};

}  // namespace

CalibrationMode::CalibrationMode(SimulatedCard& card, const PulseRange (&ranges)[kCardAxes]) : card_(card) {
    std::copy(std::begin(ranges), std::end(ranges), ranges_);
}

CalibrationMode::~CalibrationMode() { leave(); }

double CalibrationMode::least_us() const { return std::min(ranges_[*axis_].low_us, ranges_[*axis_].high_us); }
double CalibrationMode::most_us() const { return std::max(ranges_[*axis_].low_us, ranges_[*axis_].high_us); }

std::uint8_t CalibrationMode::axis_value(double pulse_us) const {
    const PulseRange& r = ranges_[*axis_];
    const double v = (pulse_us - r.low_us) * kAxisMax / (r.high_us - r.low_us);
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), long{kAxisMin}, long{kAxisMax}));
}

double CalibrationMode::pulse_of(std::uint8_t value) const {
    const PulseRange& r = ranges_[*axis_];
    return r.low_us + (r.high_us - r.low_us) * value / kAxisMax;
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
    if (axis_ && *axis_ != axis) card_.hold_axis(*axis_, std::nullopt);  // left where it was put
    const bool same = axis_ == axis;
    axis_ = axis;
    for (auto& m : marks_) m.reset();
    last_us_ = now_us;
    // from where the servo is held now, or where the card has it, slowly to the middle
    if (!same) pulse_us_ = pulse_of(card_.output(axis));
    target_us_ = (ranges_[axis].low_us + ranges_[axis].high_us) / 2;
    send();
    return true;
}

void CalibrationMode::move_to(double pulse_us, std::int64_t now_us) {
    if (!axis_) return;
    advance(now_us);
    target_us_ = std::clamp(pulse_us, least_us(), most_us());
}

void CalibrationMode::nudge(double delta_us, std::int64_t now_us) { move_to(target_us_ + delta_us, now_us); }

void CalibrationMode::advance(std::int64_t now_us) {
    if (!axis_ || now_us <= last_us_) return;
    const double step = kCalibrationSlewUsPerS * static_cast<double>(now_us - last_us_) / 1e6;
    last_us_ = now_us;
    pulse_us_ = target_us_ > pulse_us_ ? std::min(target_us_, pulse_us_ + step) : std::max(target_us_, pulse_us_ - step);
    send();
}

void CalibrationMode::send() { card_.hold_axis(*axis_, axis_value(pulse_us_)); }

bool CalibrationMode::mark(CalibrationMark which, std::string& why) {
    if (!axis_) {
        why = "choose a joint first";
        return false;
    }
    marks_[static_cast<int>(which)] = pulse_of(axis_value(pulse_us_));  // the pulse the servo is given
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
    if (axis_) card_.hold_axis(*axis_, std::nullopt);
    axis_.reset();
}

std::string CalibrationMode::status() const {
    if (!axis_) return "";
    char head[96];
    std::snprintf(head, sizeof head, "%d %s: %.0f us", *axis_, kJointNames[*axis_], pulse_us_);
    std::string s = head, left;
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
