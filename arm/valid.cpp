// The reach rule every jogged pose must pass, and the closed-loop bound to the feedback.
#include <cstdlib>

#include "arm/pos.h"
#include "state/state.h"

namespace armpanel {

bool within_reach(const pos& p) {
    // signed arithmetic on the bytes: a difference must not wrap
    const int a3 = p.a[3];
    const int a4 = p.a[4];
    return a3 + a4 >= kReachMinSum && std::abs(a3 - a4) <= kReachMaxDiff &&
           (kAxisMax - a3) + (kAxisMax - a4) >= kReachMinComplement;
}

int pos::Valid() {
    int result = within_reach(*this) ? 1 : 0;
    if (CON == kClosedLoop && MOD == kControlScreen) {
        for (int i = 0; i < kAxes; ++i) {
            if (std::abs(int{a[i]} - int{ret.a[i]}) > inc + kClosedLoopSlack) {
                result = 0;
                break;
            }
        }
    }
    return result;
}

}  // namespace armpanel
