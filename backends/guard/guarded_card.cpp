/*
 * Stands in front of a card and checks each axis output against the arm's limits before passing it
 * on. A write is decoded first; one that is no output, or any write when the table limits nothing,
 * goes straight through. sent_ holds the last value passed on for each axis and serves as the safe
 * pose for the next check.
 */
#include "backends/guard/guarded_card.h"

#include <cstdio>

#include "geometry/path_check.h"
#include "platform/card_registers.h"

namespace armpanel {

GuardedCard::GuardedCard(CardWindow& inner, const JointTable& table, ArmReadout* readout,
                         std::function<void(const std::string&)> report)
    : inner_(inner), readout_(readout), table_(table), guards_(limits_anything(table)), report_(std::move(report)) {
    for (int a = 0; a < kAxes; ++a) sent_[a] = readout ? readout->sent_output(a) : static_cast<std::uint8_t>(kAxisCentre);
}

void GuardedCard::write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) {
    const DecodedAccess access = decoder_.write(segment, offset, value);
    const bool output = access.kind == DecodedAccess::Kind::output;
    const int axis = access.channel;
    if (!output || !guards_) {
        if (output) sent_[axis] = value;
        inner_.write(segment, offset, value, now_us);
        return;
    }
    double safe[kAxes], wanted[kAxes];
    // The two poses differ only in the axis being written, so a crossing is put down to that axis
    // alone.
    for (int a = 0; a < kAxes; ++a) safe[a] = wanted[a] = sent_[a];
    wanted[axis] = value;
    const GuardedPose g = value == sent_[axis] ? GuardedPose{} : guard_pose(safe, wanted, table_);
    if (g.held[axis]) {
        // Reports again only when the reason changes or the axis has been let go in between.
        if (!held_.held[axis] || !(held_.why[axis] == g.why[axis])) {
            const std::string text = held_text(axis, g.why[axis]);
            if (report_)
                report_(text);
            else
                std::fprintf(stderr, "armpanel: %s\n", text.c_str());
        }
        held_.held[axis] = true;
        held_.why[axis] = g.why[axis];
    } else {
        held_.held[axis] = false;
        sent_[axis] = value;
    }
    // the card is written all the same, with the last safe value when held, so that a card which
    // acts on a pass's last axis sees every axis written
    inner_.write(segment, offset, sent_[axis], now_us);
}

}  // namespace armpanel
