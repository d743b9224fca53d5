/*
 * Classifies accesses by segment and offset. A write of the select register leaves its code in
 * select_, and later reads turn that code into a channel.
 */
#include "armio/register_decoder.h"

namespace armpanel {

DecodedAccess RegisterDecoder::write(unsigned segment, unsigned offset, std::uint8_t value) {
    if (segment != kCardSegment) return {};
    // The upper bound is exclusive, and the channel counts from the first output: kCardOutputs + 2
    // is axis 2.
    if (offset >= kCardOutputs && offset < kCardOutputs + kCardAxes)
        return {DecodedAccess::Kind::output, static_cast<int>(offset - kCardOutputs)};
    if (offset == kCardSelect) {
        select_ = value;
        return {DecodedAccess::Kind::select};
    }
    if (offset == kCardTrigger) return {DecodedAccess::Kind::trigger};
    return {DecodedAccess::Kind::other};
}

DecodedAccess RegisterDecoder::read(unsigned segment, unsigned offset) const {
    if (segment != kCardSegment) return {};
    // The register read decides how the one select code is interpreted, as a simulator or a
    // feedback channel.
    if (offset == kCardSimulatorValue) return {DecodedAccess::Kind::simulator, simulator_channel(select_)};
    if (offset == kCardFeedbackValue) return {DecodedAccess::Kind::feedback, feedback_channel(select_)};
    return {DecodedAccess::Kind::other};
}

}  // namespace armpanel
