// Leaving the program, after the exit question.
#include "core/core.h"
#include "state/state.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "dialogs/dialogs.h"

namespace armpanel {

void Uscita() {
    if (Domanda(kAskExit) != 1) return;
    closegraph();
    exit(0);
}

}  // namespace armpanel
