// Start-up: pictures, mouse, state, graphics mode, the control screen; then the main loop.
#include <cstdio>

#include "core/core.h"
#include "state/state.h"
#include "platform/graphics.h"
#include "screens/screens.h"

namespace armpanel {

void StartUp() {
    CaricaBmp();
    // the display driver is part of the program: nothing to register
    if (M.Attiva() == 0) {
        std::printf("Mouse not found!");
        std::fflush(stdout);  // on the text screen before graphics start
    }
    Reset();
    int driver = VGA;
    int mode = VGAHI;
    initgraph(&driver, &mode, "");
    M.AC();
    Sfondo();
    Disegna();
}

int main() {
    StartUp();
    for (;;) MainLoopPass();
}

}  // namespace armpanel
