// The program's mode flags as they are at load, before main runs: tests of one process share them.
#pragma once
#include "core/state.h"

namespace armpanel {

inline void flags_at_load() {
    MOD = ACQ = CON = PAU = aut = 0;
    PLA = kPlayStopped;
}

}  // namespace armpanel
