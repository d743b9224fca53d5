/*
 * Turns marked servo pulses into a pulse range, a row and soft limits, checking the marks before
 * relying on them. A refusal returns nothing and leaves its reason in why. The gripper runs
 * through the joint calculation first, then gets its own wording for some reasons and a check of
 * both ends against the range of openings.
 */
#include "calibration/joint_calibration.h"

#include <algorithm>
#include <cmath>

namespace armpanel {

// Capping the margin at a quarter of the travel keeps low below high: 0 to 8 with margin 5 gives 2
// to 6.
JointLimit limit_inside(double low, double high, double margin) {
    const double m = std::min(margin, (high - low) / 4);
    return {low + m, high - m};
}

std::optional<JointCalibration> calibrate_joint(const JointMarks& m, std::string& why, double margin_deg) {
    if (m.second_deg == 0) {
        why = "the second angle must not be 0, where the joint stands straight";
        return std::nullopt;
    }
    if (std::fabs(m.second_us - m.straight_us) < kLeastMarkSpanUs) {
        why = "straight and the second angle lie too near together to give the joint's scale";
        return std::nullopt;
    }
    // With straight at 1500 and 90 degrees at 1000, this is -0.18, so 2000 gives -90.
    const double deg_per_us = m.second_deg / (m.second_us - m.straight_us);  // negative: turned round
    auto angle = [&](double us) { return (us - m.straight_us) * deg_per_us; };
    JointCalibration c{};
    c.pulse_low_us = std::min(m.end_a_us, m.end_b_us);
    c.pulse_high_us = std::max(m.end_a_us, m.end_b_us);
    if (c.pulse_high_us - c.pulse_low_us < 2 * kLeastMarkSpanUs) {
        why = "the two ends lie too near together";
        return std::nullopt;
    }
    if (m.straight_us < c.pulse_low_us || m.straight_us > c.pulse_high_us) {
        why = "straight lies outside the two ends";
        return std::nullopt;
    }
    c.row = {angle(c.pulse_low_us), angle(c.pulse_high_us)};
    const double lo = std::min(c.row.at_0, c.row.at_255), hi = std::max(c.row.at_0, c.row.at_255);
    c.limit = limit_inside(lo, hi, margin_deg);
    return c;
}

std::optional<JointCalibration> calibrate_gripper(const JointMarks& m, std::string& why, double margin_mm) {
    if (m.second_deg <= 0 || m.second_deg > kGripperMaxOpeningMm) {
        why = "the known opening lies above 0 and at most 200 mm";
        return std::nullopt;
    }
    std::optional<JointCalibration> c = calibrate_joint(m, why, margin_mm);
    if (!c) {
        // These tests match the opening words of calibrate_joint's reasons, so both places must
        // change together.
        if (why.rfind("straight and", 0) == 0) why = "closed and open lie too near together to give the gripper's scale";
        if (why.rfind("straight lies", 0) == 0) why = "closed lies outside the two ends";
        return std::nullopt;
    }
    const double lo = std::min(c->row.at_0, c->row.at_255), hi = std::max(c->row.at_0, c->row.at_255);
    if (lo < -kGripperSlackMm) {
        why = "an end lies past closed, where the fingers would open less than nothing: mark closed where they meet";
        return std::nullopt;
    }
    if (hi > kGripperMaxOpeningMm) {
        why = "the gripper would open wider than 200 mm at an end: mark the known opening again";
        return std::nullopt;
    }
    // The limits are then taken again from the clamped end: -0.5 to 80 with margin 2 gives 2 to
    // 78, not 1.5 to 78.
    for (double* v : {&c->row.at_0, &c->row.at_255}) *v = std::max(*v, 0.0);  // closed at that end
    c->limit = limit_inside(std::max(lo, 0.0), hi, margin_mm);
    return c;
}

}  // namespace armpanel
