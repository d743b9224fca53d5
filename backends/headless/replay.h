// The replay runner: armpanel-replay [--card-log FILE] SCRIPT
// Runs `program` on the headless host and the simulated card, driven by the script; the arm
// view's path comes from `sequence` (none when null).
// Status: 0 when the script ends (1 if a screenshot could not be written), the program's own
// status when it ends first, 2 for a bad command line, an unreadable script, an unknown or
// malformed script line (its number on `err`) or a card log that cannot be created.
#pragma once
#include <cstdio>

#include "backends/armview/arm_view_model.h"

namespace armpanel {

int run_replay(int argc, const char* const* argv, int (*program)(), SequenceSource sequence, std::FILE* err);

}  // namespace armpanel
