// What a card shows of the arm, for a view beside the program: the axis outputs as the program
// last sent them, and the feedback as last read (on a simulated card, where its arm is now).
#pragma once
#include <cstdint>
#include <string>

#include "armio/pulse_hold.h"
#include "armio/register_decoder.h"
#include "platform/card_registers.h"

namespace armpanel {


class ArmReadout {
public:
    virtual ~ArmReadout() = default;
    virtual std::uint8_t sent_output(int axis) const = 0;
    // Axis units, fractions allowed.
    virtual double seen_feedback(int axis) const = 0;
    // The axis's feedback measures where its servo truly stands (a potentiometer, the simulated
    // arm), rather than giving back the pulse or value it was sent.
    virtual bool measures(int /*axis*/) const { return false; }
    // Time has reached now_us: a card whose arm is simulated moves it on; others need nothing.
    virtual void follow(std::int64_t /*now_us*/) {}
    // Where the program's teaching device (the simulator inputs) is read from; null when the
    // view's own sliders teach it.
    virtual const char* teach_source() const = 0;
    // Axes the card holds released and why, for the view to show ("" when none).
    virtual std::string released_text() const { return {}; }
    // The user asks to re-engage the released axes; the card does it at its next tick.
    virtual void engage() {}
    // The card's servos held at a pulse for calibrating; null where the card has none to hold.
    virtual PulseHold* pulse_hold() { return nullptr; }
};

// Outputs and feedback taken from the register accesses as they pass, for a card that keeps no
// decoded state of its own.
class AccessReadout {
public:
    AccessReadout();
    void wrote(unsigned segment, unsigned offset, std::uint8_t value);
    void read(unsigned segment, unsigned offset, std::uint8_t value);
    std::uint8_t output(int axis) const { return outputs_[axis]; }
    std::uint8_t feedback(int axis) const { return feedback_[axis]; }

private:
    std::uint8_t outputs_[kCardAxes];
    std::uint8_t feedback_[kCardAxes];
    RegisterDecoder decoder_;
};

}  // namespace armpanel
