#include "backends/simcard/simulated_card.h"

#include <cmath>

namespace armpanel {

SimulatedCard::SimulatedCard(CardOptions options)
    : fault_(options.fault), noise_(options.noise), noise_source_(options.seed) {
    for (int i = 0; i < kCardAxes; ++i) {
        outputs_[i] = kCardStartValue;
        position_[i] = kCardStartValue;
        move_from_[i] = kCardStartValue;
        simulator_[i] = kCardStartValue;
    }
}

void SimulatedCard::advance(std::int64_t now_us) {
    if (now_us <= last_us_) return;
    last_us_ = now_us;
    if (fault_ == CardFault::frozen || instant_) return;
    for (int i = 0; i < kCardAxes; ++i) {
        const double reach = speed_ * static_cast<double>(now_us - move_since_us_[i]) / 1e6;
        const double target = outputs_[i];
        const double gap = target - move_from_[i];
        position_[i] = std::fabs(gap) <= reach ? target : move_from_[i] + (gap > 0 ? reach : -reach);
    }
}

void SimulatedCard::restart_move(int axis) {
    move_from_[axis] = position_[axis];
    move_since_us_[axis] = last_us_;
}

void SimulatedCard::restart_moves() {
    for (int i = 0; i < kCardAxes; ++i) restart_move(i);
}

void SimulatedCard::write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) {
    advance(now_us);
    if (segment != kCardSegment) return;
    if (offset >= kCardOutputs && offset < kCardOutputs + kCardAxes) {
        int axis = static_cast<int>(offset - kCardOutputs);
        if (instant_ && fault_ != CardFault::frozen) position_[axis] = value;
        restart_move(axis);
        outputs_[axis] = value;
    } else if (offset == kCardSelect) {
        select_ = value;
    }
    // the trigger starts nothing the simulation needs to model
}

std::uint8_t SimulatedCard::read(unsigned segment, unsigned offset, std::int64_t now_us) {
    advance(now_us);
    if (segment != kCardSegment) return kCardNoChannel;
    if (offset == kCardSimulatorValue) {
        int channel = simulator_channel(select_);
        return channel < kCardAxes ? simulator_[channel] : kCardNoChannel;
    }
    if (offset == kCardFeedbackValue) {
        int channel = feedback_channel(select_);
        return channel < kCardAxes ? feedback_read(channel) : kCardNoChannel;
    }
    return kCardNoChannel;
}

std::uint8_t SimulatedCard::feedback(int axis) const {
    return static_cast<std::uint8_t>(std::lround(position_[axis]));
}

std::uint8_t SimulatedCard::feedback_read(int axis) {
    int value = feedback(axis);
    if (fault_ == CardFault::noise && noise_ > 0) {
        std::uint32_t span = 2u * static_cast<std::uint32_t>(noise_) + 1u;
        value += static_cast<int>(noise_source_() % span) - noise_;
        value = value < 0 ? 0 : value > 255 ? 255 : value;
    }
    return static_cast<std::uint8_t>(value);
}

void SimulatedCard::set_speed(double units_per_second) {
    speed_ = units_per_second < 0 ? 0 : units_per_second;
    instant_ = false;
    restart_moves();
}

void SimulatedCard::set_instant() {
    instant_ = true;
    if (fault_ == CardFault::frozen) return;
    for (int i = 0; i < kCardAxes; ++i) position_[i] = outputs_[i];
    restart_moves();
}

void SimulatedCard::set_simulator(const std::uint8_t (&channels)[kCardAxes]) {
    for (int i = 0; i < kCardAxes; ++i) simulator_[i] = channels[i];
}

void SimulatedCard::set_arm(const std::uint8_t (&axes)[kCardAxes]) {
    for (int i = 0; i < kCardAxes; ++i) position_[i] = axes[i];
    restart_moves();
}

void SimulatedCard::set_fault(CardFault fault, int noise) {
    fault_ = fault;
    noise_ = noise < 0 ? 0 : noise;
    restart_moves();  // a frozen arm moves on from where it stood
}

}  // namespace armpanel
