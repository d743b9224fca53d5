/*
 * Routes each decoded register access to the virtual functions a card implements, passing the time
 * on first so that the card is up to date before it acts or answers.
 */
#include "armio/arm_card.h"

namespace armpanel {

void ArmCard::write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) {
    reached(now_us);
    const DecodedAccess a = decoder_.write(segment, offset, value);
    if (a.kind == DecodedAccess::Kind::output)
        write_command(a.channel, value, now_us);
    else if (a.in_segment())
        other_write(a.kind, now_us);
}

std::uint8_t ArmCard::read(unsigned segment, unsigned offset, std::int64_t now_us) {
    reached(now_us);
    const DecodedAccess a = decoder_.read(segment, offset);
    if (!a.in_segment()) return kCardNoChannel;
    before_read(now_us);
    // Kind other carries the default channel 0 and passes this test; the last return answers it.
    if (!a.names_channel()) return kCardNoChannel;
    if (a.kind == DecodedAccess::Kind::feedback) return read_position(a.channel, now_us);
    if (a.kind == DecodedAccess::Kind::simulator) return read_teach(a.channel, now_us);
    return kCardNoChannel;
}

}  // namespace armpanel
