#include "armio/arm_readout.h"

#include <algorithm>
#include <iterator>

namespace armpanel {

AccessReadout::AccessReadout() {
    std::fill(std::begin(outputs_), std::end(outputs_), kAxisCentre);
    std::fill(std::begin(feedback_), std::end(feedback_), kAxisCentre);
}

void AccessReadout::wrote(unsigned segment, unsigned offset, std::uint8_t value) {
    if (segment != kCardSegment) return;
    if (offset >= kCardOutputs && offset < kCardOutputs + kCardAxes) outputs_[offset - kCardOutputs] = value;
    if (offset == kCardSelect) select_ = value;
}

void AccessReadout::read(unsigned segment, unsigned offset, std::uint8_t value) {
    if (segment != kCardSegment || offset != kCardFeedbackValue) return;
    const int channel = feedback_channel(select_);
    if (channel < kCardAxes) feedback_[channel] = value;
}

}  // namespace armpanel
