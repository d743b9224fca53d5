// The pose's exchange with the interface card: its registers and channel codes, and the reach rule.
#pragma once
#include "platform/card_registers.h"
#include "state/pos.h"

namespace armpanel {

constexpr unsigned kCardWaitMs = 1;   // the card's only pacing: a wait before every access
static_assert(kAxes == kCardAxes, "a pose has an axis for each of the card's outputs");
// Reach rule on axes 3 and 4: least sum, most difference, least sum of the complements.
constexpr int kReachMinSum = 130;
constexpr int kReachMaxDiff = 160;
constexpr int kReachMinComplement = 130;
constexpr int kClosedLoopSlack = 10;  // closed loop: beyond one jog step from the feedback

// Card address globals: segment of the memory window, first write and first read register.
extern unsigned Seg;
extern unsigned W;
extern unsigned R;

// Channel select codes, indexed by axis (platform/card_registers.h).
extern const unsigned char kFeedbackCodes[kAxes];
extern const unsigned char kLearnCodes[kAxes];

// The reach rule on axes 3 and 4 alone, whatever drives the arm.
bool within_reach(const pos& p);

}  // namespace armpanel
