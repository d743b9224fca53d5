// A servo controller of the compact binary protocol on a pseudo-terminal, for tests that start
// the program itself: prints the device to open, then serves it until standard input ends.
#include <unistd.h>

#include <cstdio>

#include "tests/support/servo_emulators.h"

int main() {
    armpanel::MaestroEmulator controller;
    armpanel::PtyController pty(controller);
    if (!pty.ok()) {
        std::fprintf(stderr, "armpanel-serve-maestro: no pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", pty.device().c_str());
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}
