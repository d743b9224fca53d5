/*
 * Reads the arguments in one pass and hands script, log and program to run_replay; the first word
 * that does not fit ends the pass, and nothing is run.
 */
#include "apps/replay/replay_command_line.h"

#include <string>

#include "backends/headless/replay.h"

namespace armpanel {

int replay_main(int argc, const char* const* argv, int (*program)(), SequenceSource sequence, std::FILE* err) {
    const char* log_path = nullptr;
    const char* script_path = nullptr;
    bool understood = true;
    bool options_end = false;  // after "--", the word is the script, one named "-x" too
    for (int i = 1; i < argc && understood; ++i) {
        std::string arg = argv[i];
        // Each branch checks what was already taken, so a second script, a repeated --card-log or
        // one ending the line falls through to the refusal. The log's name is taken unexamined: in
        // "--card-log -- S" the log is named "--".
        if (!options_end && arg == "--")
            options_end = true;
        else if (!options_end && arg == "--card-log" && i + 1 < argc && !log_path)
            log_path = argv[++i];
        else if (!script_path && !arg.empty() && (options_end || arg[0] != '-'))
            script_path = argv[i];
        else
            understood = false;
    }
    if (!understood || !script_path) {
        std::fprintf(err, "usage: armpanel-replay [--card-log FILE] SCRIPT\n");
        return kReplayRefusedStatus;
    }
    return run_replay(script_path, log_path, program, sequence, err);
}

}  // namespace armpanel
