// The program's sequence, read (never written) for the arm view's path: the one place where the
// arm view meets the program's state.
#pragma once
#include "armview/arm_view.h"

namespace armpanel {

// The sequence's lines and current line; shown while the edit screen is up.
SequencePath program_sequence();

}  // namespace armpanel
