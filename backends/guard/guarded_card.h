// The guard between the program and its card, whichever card that is: every axis output the
// program writes is checked, with the other axes as last sent on, against the arm's soft limits
// and walls of arm.txt. A value that would cross one is not sent on: the card is given the axis's
// last safe value instead, so only that joint stops, and the axis is named once per crossing.
// Everything else passes through untouched.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "armio/arm_readout.h"
#include "armio/register_decoder.h"
#include "geometry/arm_guard.h"
#include "platform/card.h"

namespace armpanel {

// It shows the arm as the card's own readout does (`readout`, the card's), so that whatever asks
// the card in force for its arm (the window's Ctrl+E) finds it through the guard.
class GuardedCard final : public CardWindow, public ArmReadout {
public:
    // `readout` gives the outputs the card holds at the start (null: every axis at the centre);
    // `report` is told each crossing once (null: stderr, "armpanel: ...").
    GuardedCard(CardWindow& inner, const JointTable& table, ArmReadout* readout = nullptr,
                std::function<void(const std::string&)> report = nullptr);

    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) override;
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) override {
        return inner_.read(segment, offset, now_us);
    }
    bool needs_real_spacing() const override { return inner_.needs_real_spacing(); }
    void tick(std::int64_t now_us) override { inner_.tick(now_us); }
    std::int64_t tick_due_us() const override { return inner_.tick_due_us(); }
    void hold_still(std::int64_t now_us) override { inner_.hold_still(now_us); }

    std::uint8_t sent_output(int axis) const override { return readout_ ? readout_->sent_output(axis) : sent_[axis]; }
    double seen_feedback(int axis) const override { return readout_ ? readout_->seen_feedback(axis) : sent_[axis]; }
    void follow(std::int64_t now_us) override {
        if (readout_) readout_->follow(now_us);
    }
    const char* teach_source() const override { return readout_ ? readout_->teach_source() : nullptr; }
    std::string released_text() const override { return readout_ ? readout_->released_text() : std::string(); }
    void engage() override {
        if (readout_) readout_->engage();
    }

    // The axes held now and why, for the arm window.
    const HeldAxes& held() const { return held_; }
    // What the card was last given, axis by axis.
    std::uint8_t sent(int axis) const { return sent_[axis]; }

private:
    CardWindow& inner_;
    ArmReadout* readout_;
    JointTable table_;
    bool guards_;  // the table limits anything: else every write passes as it is
    std::function<void(const std::string&)> report_;
    std::uint8_t sent_[kAxes];
    HeldAxes held_;
    RegisterDecoder decoder_;
};

}  // namespace armpanel
