// Back to the starting state; lamps, readouts and the mode flags are the caller's.
#include <cstring>

#include "core/core.h"
#include "state/state.h"

namespace armpanel {

namespace {
constexpr char kDefaultName[] = "Duvevo1";
}

void Reset() {
    inc = kStepAtReset;
    tim = 0;
    nli = 0;
    aut = 0;
    lis = 0;
    pin = 0;
    t1 = 0;
    t2 = 0;
    std::strcpy(NomeS, kDefaultName);
    if (CON == kClosedLoop) {
        // closed loop: the panel pose starts where the arm is
        tem.Feedback();
        pan.Feedback();
    } else {
        tem.Center();
        pan.Center();
    }
    sim.Learn();
    ret.Feedback();
}

}  // namespace armpanel
