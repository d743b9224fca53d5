// The background picture of the current screen, drawn by the external viewer.
#include "state/state.h"
#include "platform/dos.h"
#include "screens/screens.h"

namespace armpanel {

void Sfondo() {
    M.DC();
    // The viewer's result is not examined: on failure the widgets go over what was there.
    if (MOD == kControlScreen)
        system("vgif pannell2.gif /r");
    else
        system("vgif edit2.gif /r");
    M.AC();
}

}  // namespace armpanel
