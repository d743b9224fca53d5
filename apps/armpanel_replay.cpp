// armpanel-replay: the program headless, driven by a script on a virtual clock.
#include <cstdio>

#include "apps/options/options.h"
#include "apps/program_sequence/program_sequence.h"
#include "apps/replay/replay_command_line.h"
#include "core/core.h"
#include "platform/program_end.h"

int main(int argc, char** argv) {
    armpanel::handle_end_signals();
    armpanel::use_installed_pictures(argv[0]);
    return armpanel::replay_main(argc, argv, &armpanel::main, &armpanel::program_sequence, stderr);
}
