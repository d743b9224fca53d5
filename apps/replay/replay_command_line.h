// armpanel-replay's command line: armpanel-replay [--card-log FILE] SCRIPT
#pragma once
#include <cstdio>

#include "armview/arm_view_model.h"

namespace armpanel {

// The command line read, then the replay run over `program`; a command line it cannot read gives
// the usage on `err` and status 2 (kReplayRefusedStatus) before anything starts.
int replay_main(int argc, const char* const* argv, int (*program)(), SequenceSource sequence, std::FILE* err);

}  // namespace armpanel
