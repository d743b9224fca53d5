#include "calibration/wrist_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "facts/arm_facts.h"

namespace armpanel {
namespace {

constexpr double kTop = kAxisMax;        // the highest axis value
constexpr double kCentre = kAxisCentre;  // the turn's row is read at half the difference about this
constexpr double kLeastEndSpanDeg = 5.0;

std::string degrees(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A servo's axis value for a pulse, fractions kept.
double axis_value(const ServoPulseRange& r, double us) { return kTop * (us - r.at_0_us) / (r.at_255_us - r.at_0_us); }

double mean_of(const WristCalibration& c, const WristPulses& p) { return (axis_value(c.a, p.a_us) + axis_value(c.b, p.b_us)) / 2; }
double half_difference(const WristCalibration& c, const WristPulses& p) {
    return (axis_value(c.a, p.a_us) - axis_value(c.b, p.b_us)) / 2;
}

double row_at(const JointRow& r, double v) { return r.at_0 + (r.at_255 - r.at_0) * v / kTop; }

// A servo's pulses at axis values 0 and 255, whole µs: us_per_unit a unit, about the middle of low..high.
ServoPulseRange spanning(double low, double high, double us_per_unit) {
    const double middle = (low + high) / 2;
    return {static_cast<int>(std::lround(middle - kTop / 2 * us_per_unit)),
            static_cast<int>(std::lround(middle + kTop / 2 * us_per_unit))};
}

// The soft limits a margin inside the ends, or why none.
std::optional<JointLimit> limit_within(double end_a, double end_b, const char* motion, double margin, std::string& why) {
    const double lo = std::min(end_a, end_b), hi = std::max(end_a, end_b);
    if (hi - lo < kLeastEndSpanDeg) {
        why = std::string("the two ") + motion + " ends lie too near together";
        return std::nullopt;
    }
    if (lo > 0 || hi < 0) {
        why = std::string("straight lies outside the two ") + motion + " ends";
        return std::nullopt;
    }
    return limit_inside(lo, hi, margin);
}

}  // namespace

WristAngles wrist_angles(const WristCalibration& c, const WristPulses& p) {
    return {row_at(c.bend, mean_of(c, p)), row_at(c.turn, half_difference(c, p) + kCentre)};
}

std::optional<WristCalibration> calibrate_wrist(const WristMarks& m, std::string& why, double margin_deg) {
    if (m.bend_deg == 0 || m.turn_deg == 0) {
        why = "the known bend and turn must not be 0, where the wrist stands straight";
        return std::nullopt;
    }
    // each servo's share of each motion, in µs a degree
    const WristPulses bend{(m.bend.a_us - m.straight.a_us) / m.bend_deg, (m.bend.b_us - m.straight.b_us) / m.bend_deg};
    const WristPulses turn{(m.turn.a_us - m.straight.a_us) / m.turn_deg, (m.turn.b_us - m.straight.b_us) / m.turn_deg};
    const struct {
        double us;
        const char* what;
    } moves[] = {{m.bend.a_us - m.straight.a_us, "the bend moves servo A"},
                 {m.bend.b_us - m.straight.b_us, "the bend moves servo B"},
                 {m.turn.a_us - m.straight.a_us, "the turn moves servo A"},
                 {m.turn.b_us - m.straight.b_us, "the turn moves servo B"}};
    for (const auto& move : moves)
        if (std::fabs(move.us) < kLeastMarkSpanUs) {
            why = std::string(move.what) + " too little to tell its share: a differential wrist bends and turns with both";
            return std::nullopt;
        }
    // Bending moves the two axes alike and turning moves them apart, so servo B's microseconds
    // per axis unit stand to A's as its share of the bend to A's, and as minus its share of the
    // turn; a real wrist gives two such ratios a little apart, and the mean of the two is taken.
    const double by_bend = bend.b_us / bend.a_us, by_turn = -turn.b_us / turn.a_us;
    if ((by_bend > 0) != (by_turn > 0)) {
        why = "the bend and the turn move the two servos alike: a differential wrist bends with them one way and turns "
              "with them against each other; mark again";
        return std::nullopt;
    }
    const double ratio = std::copysign(std::sqrt(by_bend * by_turn), by_bend);

    double a_low = m.straight.a_us, a_high = a_low, b_low = m.straight.b_us, b_high = b_low;
    for (const WristPulses& p : {m.bend, m.turn, m.bend_ends[0], m.bend_ends[1], m.turn_ends[0], m.turn_ends[1]}) {
        a_low = std::min(a_low, p.a_us), a_high = std::max(a_high, p.a_us);
        b_low = std::min(b_low, p.b_us), b_high = std::max(b_high, p.b_us);
    }
    // Each servo's pulses span every pulse it was given at the marks; the two spans in the
    // ratio, so the one needing less gets more than its marks. A grows with the bend.
    const double a_per_unit =
        std::copysign(std::max(a_high - a_low, (b_high - b_low) / std::fabs(ratio)) / kTop, bend.a_us);
    WristCalibration c{};
    c.a = spanning(a_low, a_high, a_per_unit);
    c.b = spanning(b_low, b_high, ratio * a_per_unit);

    // the rows through straight, scaled by the known bend and turn
    const double mean0 = mean_of(c, m.straight), half0 = half_difference(c, m.straight);
    const double per_mean = m.bend_deg / (mean_of(c, m.bend) - mean0);
    const double per_half = m.turn_deg / (half_difference(c, m.turn) - half0);
    c.bend = {-per_mean * mean0, per_mean * (kTop - mean0)};
    c.turn = {per_half * (-kCentre - half0), per_half * (kTop - kCentre - half0)};
    for (const JointRow* r : {&c.bend, &c.turn})
        for (double v : {r->at_0, r->at_255})
            if (std::fabs(v) > kJointMaxDegrees) {
                why = std::string("the wrist's ") + (r == &c.bend ? "bend" : "turn") + " would pass " +
                      degrees(kJointMaxDegrees) + " degrees at the end of its servos' pulses: mark the known angles again";
                return std::nullopt;
            }

    // the wrist's own two motions must not leak into each other
    const WristAngles at_bend = wrist_angles(c, m.bend), at_turn = wrist_angles(c, m.turn);
    if (std::fabs(at_bend.turn_deg) > kWristFitDeg || std::fabs(at_turn.bend_deg) > kWristFitDeg) {
        why = "the marks fit no differential wrist within " + degrees(kWristFitDeg) + " degrees (the bend mark would turn " +
              degrees(at_bend.turn_deg) + ", the turn mark bend " + degrees(at_turn.bend_deg) + "): mark again";
        return std::nullopt;
    }

    const auto bend_limit = limit_within(wrist_angles(c, m.bend_ends[0]).bend_deg, wrist_angles(c, m.bend_ends[1]).bend_deg,
                                         "bend", margin_deg, why);
    if (!bend_limit) return std::nullopt;
    const auto turn_limit = limit_within(wrist_angles(c, m.turn_ends[0]).turn_deg, wrist_angles(c, m.turn_ends[1]).turn_deg,
                                         "turn", margin_deg, why);
    if (!turn_limit) return std::nullopt;
    c.bend_limit = *bend_limit;
    c.turn_limit = *turn_limit;
    return c;
}

}  // namespace armpanel
