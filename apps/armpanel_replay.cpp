// armpanel-replay: the program headless, driven by a script on a virtual clock.
#include <cstdio>

#include "backends/headless/replay.h"
#include "core/core.h"

int main(int argc, char** argv) { return armpanel::run_replay(argc, argv, &armpanel::main, stderr); }
