// The program state as a fresh process has it, so that tests sharing one process start alike.
#pragma once
#include "core/core.h"
#include "screens/screens.h"
#include "state/state.h"

namespace armpanel {

// The mode flags as they are at load, before main runs.
inline void flags_at_load() {
    CON = ACQ = MOD = PAU = aut = nim = 0;
    PLA = kPlayStopped;
}

// The button pictures as at load: none, those of an earlier start freed.
inline void pictures_at_load() {
    for (Image* pictures : {frec, rr}) {
        const int count = pictures == frec ? kArrowPictures : kPlayPictures;
        for (int i = 0; i < count; ++i) {
            delete[] pictures[i].n;
            pictures[i] = Image{};
        }
    }
}

// The whole state as start-up leaves it: the flags at load, then Reset.
inline void state_at_start() {
    flags_at_load();
    Reset();
}

}  // namespace armpanel
