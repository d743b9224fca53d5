// The pose's exchange with the interface card: its registers and channel codes, and the reach rule.
#pragma once
#include "state/pos.h"

namespace armpanel {

constexpr unsigned kCardWaitMs = 1;   // the card's only pacing: a wait before every access
constexpr unsigned kSelectOffset = 6; // from W: channel select register
constexpr unsigned kTriggerOffset = 7;// from W: trigger, written with 0 after every select
constexpr unsigned kSimulatorRead = 0;// from R: value of the selected simulator channel
constexpr unsigned kFeedbackRead = 1; // from R: value of the selected feedback channel
// Reach rule on axes 3 and 4: least sum, most difference, least sum of the complements.
constexpr int kReachMinSum = 130;
constexpr int kReachMaxDiff = 160;
constexpr int kReachMinComplement = 130;
constexpr int kClosedLoopSlack = 10;  // closed loop: beyond one jog step from the feedback

// Card address globals: segment of the memory window, first write and first read register.
extern unsigned Seg;
extern unsigned W;
extern unsigned R;

// Channel select codes, indexed by axis.
extern const unsigned char kFeedbackCodes[kAxes];
extern const unsigned char kLearnCodes[kAxes];

// The reach rule on axes 3 and 4 alone, whatever drives the arm.
bool within_reach(const pos& p);

}  // namespace armpanel
