/*
 * Moves the simulated teaching channels by pad, by set values or by a goal for the arm's tip, and
 * passes them to the card as whole bytes. value_ holds the exact positions and sent_ the bytes
 * last exchanged with the card. The calls that change something first run advance, which takes
 * over values set elsewhere and applies the pad's current deflection for the time since last_us_;
 * send then writes to the card if a rounded value differs. In space mode the sticks move the tip,
 * and move_tip turns that back into channel values.
 */
#include "armview/teach_device.h"

#include <algorithm>
#include <cmath>

namespace armpanel {
namespace {

// -1..1 of a stick or trigger beyond its dead zone.
double deflection_of(int raw) {
    const int magnitude = std::min(std::abs(raw), kPadAxisMax);
    if (magnitude <= kPadDeadZone) return 0;
    // Measured from the edge of the dead zone, so the rate grows from 0 there instead of jumping.
    const double d = static_cast<double>(magnitude - kPadDeadZone) / (kPadAxisMax - kPadDeadZone);
    return raw < 0 ? -d : d;
}

double held(double v) { return std::clamp(v, 0.0, static_cast<double>(kAxisMax)); }

}  // namespace

TeachDevice::TeachDevice(SimulatedCard& card, const JointTable& table) : card_(card), table_(table) {
    for (int i = 0; i < kTeachChannels; ++i) {
        // Starting from the card's own values means that nothing is sent until something moves.
        sent_[i] = card_.simulator(i);
        value_[i] = sent_[i];
    }
}

double TeachDevice::deflection(PadAxis a) const { return deflection_of(axis_[static_cast<int>(a)]); }

double TeachDevice::pressed(PadButton b) const { return button_[static_cast<int>(b)] ? 1.0 : 0.0; }

double TeachDevice::rate(int channel) const {
    auto axis = [&](PadAxis a) { return deflection(a); };
    auto button = [&](PadButton b) { return pressed(b); };
    // Channels 3 and 4 work as a pair: the pad's up and down drive both the same way, the right
    // stick drives them opposite ways. Stick fully right with up held gives channel 3 twice the
    // full rate and channel 4 none.
    const double bend = button(PadButton::pad_up) - button(PadButton::pad_down);
    switch (channel) {
    case 0: return kPadFullRate * axis(PadAxis::left_x);
    case 1: return -kPadFullRate * axis(PadAxis::left_y);  // stick up: positive
    case 2: return -kPadFullRate * axis(PadAxis::right_y);
    case 3: return kPadFullRate * (axis(PadAxis::right_x) + bend);
    case 4: return kPadFullRate * (-axis(PadAxis::right_x) + bend);
    default: return kPadFullRate * (axis(PadAxis::right_trigger) - axis(PadAxis::left_trigger));
    }
}

void TeachDevice::advance(std::int64_t now_us) {
    for (int i = 0; i < kTeachChannels; ++i) {
        // Channels the card still holds as sent keep the fraction in value_; only those changed
        // elsewhere are taken over.
        if (card_.simulator(i) == sent_[i]) continue;
        sent_[i] = card_.simulator(i);  // set from elsewhere (a script's sim line)
        value_[i] = sent_[i];
    }
    if (now_us > last_us_) {
        const double seconds = static_cast<double>(now_us - last_us_) / 1e6;
        // Set before moving, because move_in_space reaches advance again through move_tip; the
        // nested call then finds no time passed and does not move a second time.
        last_us_ = now_us;
        if (space_) {
            move_in_space(seconds, now_us);
        } else {
            // The fraction is kept between calls, so a slow rate adds up: 0.1 a call moves the
            // byte after a few calls, where rounding each time would hold it still.
            for (int i = 0; i < kTeachChannels; ++i) value_[i] = held(value_[i] + rate(i) * seconds);
        }
    }
    send();
}

void TeachDevice::move_in_space(double seconds, std::int64_t now_us) {
    if (!pad_moving()) return;
    const TipGoal from = tip();
    const bool from_ok = solve_tip(from, table_).ok();
    // while the pose is out of reach the goal runs on from where the sticks have led it
    TipGoal to = from_ok ? from : space_goal_;
    const double mm = kPadFullSpeedMm * seconds;
    to.tip = to.tip + Vec3{-deflection(PadAxis::left_y) * mm, -deflection(PadAxis::left_x) * mm,
                           -deflection(PadAxis::right_y) * mm};
    to.pitch_deg += kPadFullPitchDeg * seconds * (pressed(PadButton::pad_up) - pressed(PadButton::pad_down));
    to.turn = held(to.turn + kPadFullRate * seconds * deflection(PadAxis::right_x));
    to.gripper = held(to.gripper + rate(5) * seconds);
    space_fault_ = move_tip(to, now_us);
    // Within reach the goal returns to where the arm really got, so pushing against the edge
    // stores up no distance to undo. From a pose out of reach, a failed move keeps the goal it
    // tried, and the sticks can lead it on until a solution is found.
    space_goal_ = from_ok || space_fault_ == TipFault::none ? tip() : to;
}

TipGoal TeachDevice::tip() const { return tip_goal(value_, table_); }

TipFault TeachDevice::move_tip(const TipGoal& goal, std::int64_t now_us, Pitch pitch) {
    advance(now_us);
    TipGoal reached;
    // Goes from the present tip toward the goal as far as the arm allows; on failure value_ stays
    // as advance left it.
    const TipSolution s = reach_toward(tip(), goal, table_, reached, pitch);
    if (!s.ok()) return s.fault;
    std::copy(std::begin(s.axes), std::end(s.axes), std::begin(value_));
    send();
    constexpr double kThere = 1e-6;
    const bool pitch_there = pitch == Pitch::free || std::fabs(reached.pitch_deg - goal.pitch_deg) < kThere;
    if (length(reached.tip - goal.tip) < kThere && pitch_there && std::fabs(reached.turn - goal.turn) < kThere)
        return TipFault::none;
    // stopped short: why the goal, or else the way just past the stop, is out of reach (a free
    // pitch: at the pitch it stopped with)
    const auto fault_at = [&](TipGoal g) {
        if (pitch == Pitch::free) g.pitch_deg = reached.pitch_deg;
        return solve_tip(g, table_).fault;
    };
    const TipFault at_goal = fault_at(goal);
    if (at_goal != TipFault::none) return at_goal;
    const double way = length(goal.tip - reached.tip);
    TipGoal past = reached;
    // Looks at most kReachStepMm beyond the stop: the goal itself can be reachable while the way
    // to it is blocked.
    if (way > 0) past.tip = reached.tip + (goal.tip - reached.tip) * (std::min(way, kReachStepMm) / way);
    const TipFault beyond = fault_at(past);
    return beyond != TipFault::none ? beyond : TipFault::too_far;
}

void TeachDevice::send() {
    std::uint8_t out[kTeachChannels];
    bool changed = false;
    for (int i = 0; i < kTeachChannels; ++i) {
        out[i] = static_cast<std::uint8_t>(channel(i));
        changed |= out[i] != sent_[i];
    }
    // Spares the card a write when the movement has not yet changed a rounded value.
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
    // Counts from the rounded value, so 100.4 nudged by 1 becomes 101 and the fraction is dropped.
    set_channel(channel, this->channel(channel) + delta, now_us);
}

void TeachDevice::centre(std::int64_t now_us) {
    advance(now_us);
    for (double& v : value_) v = kAxisCentre;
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
    // Acts on the press only, so a repeated report of a held button neither centres again nor, for
    // back, switches the mode back.
    if (button == PadButton::start && down && !was) centre(now_us);
    if (button == PadButton::back && down && !was) {
        space_ = !space_;
        // A goal left from an earlier spell in space mode would otherwise carry over.
        space_goal_ = tip();
        space_fault_ = TipFault::none;
    }
}

void TeachDevice::release_pad(std::int64_t now_us) {
    // The time up to the release still counts at the old deflection, so this comes before the
    // zeros.
    advance(now_us);
    std::fill(std::begin(axis_), std::end(axis_), 0);
    std::fill(std::begin(button_), std::end(button_), false);
}

int TeachDevice::channel(int i) const { return static_cast<int>(std::lround(value_[i])); }

bool TeachDevice::pad_moving() const {
    // The channel rates also tell for space mode: channels 3 and 4 are both 0 only when the right
    // stick and the up and down buttons give nothing.
    for (int i = 0; i < kTeachChannels; ++i)
        if (rate(i) != 0) return true;
    return false;
}

}  // namespace armpanel
