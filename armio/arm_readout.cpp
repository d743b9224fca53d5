/*
 * Follows a card's registers from the accesses passing by. Writes and reads go through one
 * decoder, so they must arrive in the program's order: the last select decides which axis a
 * feedback value belongs to.
 */
#include "armio/arm_readout.h"

#include <algorithm>
#include <iterator>

namespace armpanel {

AccessReadout::AccessReadout() {
    std::fill(std::begin(outputs_), std::end(outputs_), kAxisCentre);
    std::fill(std::begin(feedback_), std::end(feedback_), kAxisCentre);
}

void AccessReadout::wrote(unsigned segment, unsigned offset, std::uint8_t value) {
    const DecodedAccess a = decoder_.write(segment, offset, value);
    if (a.kind == DecodedAccess::Kind::output) outputs_[a.channel] = value;
}

void AccessReadout::read(unsigned segment, unsigned offset, std::uint8_t value) {
    const DecodedAccess a = decoder_.read(segment, offset);
    if (a.kind == DecodedAccess::Kind::feedback && a.names_channel()) feedback_[a.channel] = value;
}

}  // namespace armpanel
