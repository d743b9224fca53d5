// The card's registers decoded once, for every card and for whatever stands between the program
// and its card: which axis output a write sets, which channel a read asks for.
#pragma once
#include <cstdint>

#include "platform/card_registers.h"

namespace armpanel {

struct DecodedAccess {
    enum class Kind {
        elsewhere,  // outside the card's segment
        output,     // an axis output: `channel` is the axis
        select,     // the channel select code
        trigger,    // the trigger after a select
        simulator,  // the selected simulator channel's value: `channel`
        feedback,   // the selected feedback channel's value: `channel`
        other,      // a register of the segment that holds nothing
    };
    Kind kind = Kind::elsewhere;
    int channel = 0;  // for a read, kCardAxes or more when the select code names no channel

    bool in_segment() const { return kind != Kind::elsewhere; }
    bool names_channel() const { return channel >= 0 && channel < kCardAxes; }
};

// Decodes one access after another, keeping the select code the program last wrote.
class RegisterDecoder {
public:
    DecodedAccess write(unsigned segment, unsigned offset, std::uint8_t value);
    DecodedAccess read(unsigned segment, unsigned offset) const;
    std::uint8_t select() const { return select_; }

private:
    std::uint8_t select_ = 0;
};

}  // namespace armpanel
