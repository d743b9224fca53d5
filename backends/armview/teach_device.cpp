/*
 * Turns gamepad deflection, slider input and values set elsewhere into the card's six simulator
 * inputs. Each channel is kept as a fraction in value_, while sent_ holds the bytes the card is
 * known to have. The calls that change a channel or the gamepad's state first run advance up to
 * their own time, so earlier motion is counted at the old rates, and send passes on only a changed
 * result.
 */
#include "backends/armview/teach_device.h"

#include <algorithm>
#include <cmath>

namespace armpanel {
namespace {

// -1..1 of a stick or trigger beyond its dead zone.
double deflection(int raw) {
    // The limit brings -32768 down to full scale. Subtracting the dead zone makes motion start
    // from zero at its edge: a reading of 18384 gives 14384 / 28767, about 0.5.
    const int magnitude = std::min(std::abs(raw), kPadAxisMax);
    if (magnitude <= kPadDeadZone) return 0;
    const double d = static_cast<double>(magnitude - kPadDeadZone) / (kPadAxisMax - kPadDeadZone);
    return raw < 0 ? -d : d;
}

double held(double v) { return std::clamp(v, 0.0, static_cast<double>(kTeachMax)); }

}  // namespace

TeachDevice::TeachDevice(SimulatedCard& card) : card_(card) {
    for (int i = 0; i < kTeachChannels; ++i) {
        sent_[i] = card_.simulator(i);
        value_[i] = sent_[i];
    }
}

double TeachDevice::rate(int channel) const {
    auto axis = [&](PadAxis a) { return deflection(axis_[static_cast<int>(a)]); };
    auto button = [&](PadButton b) { return button_[static_cast<int>(b)] ? 1.0 : 0.0; };
    const double bend = button(PadButton::pad_up) - button(PadButton::pad_down);
    switch (channel) {
    case 0: return kPadFullRate * axis(PadAxis::left_x);
    case 1: return -kPadFullRate * axis(PadAxis::left_y);  // stick up: positive
    case 2: return -kPadFullRate * axis(PadAxis::right_y);
    // Turn and bend add up: with the stick fully right and the pad up, channel 3 moves at twice
    // the full rate and channel 4 stands still.
    case 3: return kPadFullRate * (axis(PadAxis::right_x) + bend);
    case 4: return kPadFullRate * (-axis(PadAxis::right_x) + bend);
    default: return kPadFullRate * (axis(PadAxis::right_trigger) - axis(PadAxis::left_trigger));
    }
}

void TeachDevice::advance(std::int64_t now_us) {
    for (int i = 0; i < kTeachChannels; ++i) {
        // An unchanged input leaves value_ alone, since copying the byte back would lose the
        // fraction built up so far.
        if (card_.simulator(i) == sent_[i]) continue;
        sent_[i] = card_.simulator(i);  // set from elsewhere (a script's sim line)
        value_[i] = sent_[i];
    }
    if (now_us > last_us_) {
        const double seconds = static_cast<double>(now_us - last_us_) / 1e6;
        // At full rate 10 ms adds 1.28 units, so short steps depend on the fraction being kept.
        for (int i = 0; i < kTeachChannels; ++i) value_[i] = held(value_[i] + rate(i) * seconds);
        last_us_ = now_us;
    }
    send();
}

void TeachDevice::send() {
    std::uint8_t out[kTeachChannels];
    bool changed = false;
    for (int i = 0; i < kTeachChannels; ++i) {
        out[i] = static_cast<std::uint8_t>(channel(i));
        changed |= out[i] != sent_[i];
    }
    if (!changed) return;
    card_.set_simulator(out);
    std::copy(std::begin(out), std::end(out), std::begin(sent_));
}

void TeachDevice::set_channel(int channel, int value, std::int64_t now_us) {
    if (channel < 0 || channel >= kTeachChannels) return;
    advance(now_us);
    value_[channel] = held(value);
    send();
}

void TeachDevice::nudge(int channel, int delta, std::int64_t now_us) {
    if (channel < 0 || channel >= kTeachChannels) return;
    advance(now_us);  // from where the channel is now
    set_channel(channel, this->channel(channel) + delta, now_us);
}

void TeachDevice::centre(std::int64_t now_us) {
    advance(now_us);
    for (double& v : value_) v = kTeachCentre;
    send();
}

void TeachDevice::set_pad_axis(PadAxis axis, int raw, std::int64_t now_us) {
    advance(now_us);  // the old rate holds up to now
    axis_[static_cast<int>(axis)] = raw;
}

void TeachDevice::set_pad_button(PadButton button, bool down, std::int64_t now_us) {
    advance(now_us);
    const bool was = button_[static_cast<int>(button)];
    button_[static_cast<int>(button)] = down;
    // Only the press itself centres; repeated reports of a held button do nothing more.
    if (button == PadButton::start && down && !was) centre(now_us);
}

void TeachDevice::release_pad(std::int64_t now_us) {
    advance(now_us);
    std::fill(std::begin(axis_), std::end(axis_), 0);
    std::fill(std::begin(button_), std::end(button_), false);
}

int TeachDevice::channel(int i) const { return static_cast<int>(std::lround(value_[i])); }

bool TeachDevice::pad_moving() const {
    for (int i = 0; i < kTeachChannels; ++i)
        if (rate(i) != 0) return true;
    return false;
}

}  // namespace armpanel
