// The simulated card's servo held at a pulse: the card takes axis values, so the pulse is put out
// as the axis value servo.txt's pulse range gives it (about 4 us a unit on a 1000-2000 us axis),
// moved on at the slew rate by the times the arm window hands it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "armio/pulse_hold.h"
#include "backends/simcard/simulated_card.h"

namespace armpanel {

class SimulatedPulseHold final : public PulseHold {
public:
    // `ranges`: each axis's pulses at values 0 and 255, as servo.txt gives them.
    SimulatedPulseHold(SimulatedCard& card, const PulseRange (&ranges)[kCardAxes]);

    PulseRange hold_range(int axis) const override { return ranges_[axis]; }
    std::string hold_refused(int axis) const override;
    bool hold_pulse(int axis, double target_us, std::int64_t now_us, std::string& why) override;
    bool holding(int axis) const override { return held_[axis].on; }
    std::optional<double> servo_pulse(int axis, std::int64_t now_us) override;
    std::optional<double> marked_pulse(int axis, std::int64_t now_us) override;
    void let_go(int axis, std::int64_t now_us) override;

private:
    struct Held {
        bool on = false;
        double pulse_us = 0, target_us = 0;
        std::int64_t last_us = 0;
    };
    void move_on(int axis, std::int64_t now_us);
    std::uint8_t axis_value(int axis, double pulse_us) const;
    double pulse_of(int axis, std::uint8_t value) const;  // the pulse the card puts out for a value

    SimulatedCard& card_;
    PulseRange ranges_[kCardAxes];
    Held held_[kCardAxes];
};

}  // namespace armpanel
