/*
 * Holds a servo at a pulse by moving a fractional pulse toward its target at the slew rate and
 * putting the nearest axis value out on the card. No timer runs: the calls that carry a time bring
 * the pulse up to date through move_on, so it advances only as they come. An axis with an empty
 * range is refused, since the conversion to an axis value divides by its width.
 */
#include "backends/simcard/simulated_pulse_hold.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace armpanel {

SimulatedPulseHold::SimulatedPulseHold(SimulatedCard& card, const PulseRange (&ranges)[kCardAxes]) : card_(card) {
    std::copy(std::begin(ranges), std::end(ranges), ranges_);
}

std::string SimulatedPulseHold::hold_refused(int axis) const {
    return ranges_[axis].low_us == ranges_[axis].high_us ? "the axis's pulse range is empty" : "";
}

std::uint8_t SimulatedPulseHold::axis_value(int axis, double pulse_us) const {
    const PulseRange& r = ranges_[axis];
    // On a 1000-2000 us range, 1500 gives 127.5, rounded to 128; a reversed range works too, as
    // both differences change sign.
    const double v = (pulse_us - r.low_us) * kAxisMax / (r.high_us - r.low_us);
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), long{kAxisMin}, long{kAxisMax}));
}

double SimulatedPulseHold::pulse_of(int axis, std::uint8_t value) const {
    const PulseRange& r = ranges_[axis];
    return r.low_us + (r.high_us - r.low_us) * value / kAxisMax;
}

bool SimulatedPulseHold::hold_pulse(int axis, double target_us, std::int64_t now_us, std::string& why) {
    why = hold_refused(axis);
    if (!why.empty()) return false;
    Held& h = held_[axis];
    if (h.on) {
        // The time since the last call still counts toward the old target, so this comes before
        // the new one is set.
        move_on(axis, now_us);
    } else {
        // from where the card has the servo now
        h = {true, pulse_of(axis, card_.output(axis)), 0, now_us};
    }
    h.target_us = std::clamp(target_us, ranges_[axis].least_us(), ranges_[axis].most_us());
    card_.hold_axis(axis, axis_value(axis, h.pulse_us));
    return true;
}

void SimulatedPulseHold::move_on(int axis, std::int64_t now_us) {
    Held& h = held_[axis];
    if (!h.on || now_us <= h.last_us) return;
    const double step = kCalibrationSlewUsPerS * static_cast<double>(now_us - h.last_us) / 1e6;
    h.last_us = now_us;
    h.pulse_us = h.target_us > h.pulse_us ? std::min(h.target_us, h.pulse_us + step) : std::max(h.target_us, h.pulse_us - step);
    card_.hold_axis(axis, axis_value(axis, h.pulse_us));
}

std::optional<double> SimulatedPulseHold::servo_pulse(int axis, std::int64_t now_us) {
    move_on(axis, now_us);
    return held_[axis].on ? held_[axis].pulse_us : pulse_of(axis, card_.output(axis));
}

std::optional<double> SimulatedPulseHold::marked_pulse(int axis, std::int64_t now_us) {
    move_on(axis, now_us);
    // The pulse of the whole axis value put out, where servo_pulse gives a held pulse with its
    // fraction.
    return pulse_of(axis, card_.output(axis));
}

void SimulatedPulseHold::let_go(int axis, std::int64_t now_us) {
    if (!held_[axis].on) return;
    // Must come before the flag is cleared, after which move_on does nothing.
    move_on(axis, now_us);
    held_[axis].on = false;
    card_.hold_axis(axis, std::nullopt);
}

}  // namespace armpanel
