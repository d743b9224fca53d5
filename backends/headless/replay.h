// The replay runner: runs `program` on the headless host and the simulated card, driven by the
// script at `script_path`, every card access logged to `card_log_path` when it is not null; the
// arm view's path comes from `sequence` (none when null).
// Status: 0 when the script ends (1 if a screenshot could not be written), the program's own
// status when it ends first, 2 for an unreadable script, an unknown or malformed script line (its
// number on `err`) or a card log that cannot be created.
#pragma once
#include <cstdio>

#include "armview/arm_view_model.h"

namespace armpanel {

constexpr int kReplayRefusedStatus = 2;

int run_replay(const char* script_path, const char* card_log_path, int (*program)(), SequenceSource sequence,
               std::FILE* err);

}  // namespace armpanel
