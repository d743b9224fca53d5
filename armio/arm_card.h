// A card that acts at the arm's level: the program's register accesses, decoded once
// (register_decoder.h), become commands written to the axes and positions and teaching channels read
// back, each with its time. The simulated and servo cards are such cards.
#pragma once
#include <cstdint>

#include "armio/register_decoder.h"
#include "platform/card.h"

namespace armpanel {

class ArmCard : public CardWindow {
public:
    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) final;
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) final;

    // The select code the program last wrote.
    std::uint8_t select() const { return decoder_.select(); }

protected:
    // The program's command for one axis.
    virtual void write_command(int axis, std::uint8_t value, std::int64_t now_us) = 0;
    // Where the arm says axis `axis` is, and what teaching-device channel `channel` reads.
    virtual std::uint8_t read_position(int axis, std::int64_t now_us) = 0;
    virtual std::uint8_t read_teach(int channel, std::int64_t now_us) = 0;

    // Time has reached now_us: every access comes with it first, wherever it goes.
    virtual void reached(std::int64_t /*now_us*/) {}
    // A write of the card's segment that is no command (a select, the trigger, a register that
    // holds nothing), and any read of the segment before it is answered.
    virtual void other_write(DecodedAccess::Kind /*kind*/, std::int64_t /*now_us*/) {}
    virtual void before_read(std::int64_t /*now_us*/) {}

private:
    RegisterDecoder decoder_;
};

}  // namespace armpanel
