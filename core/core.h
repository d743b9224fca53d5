// The application core: start-up and main loop, the action dispatcher, keyboard readers, readouts.
#pragma once

namespace armpanel {

// Start-up: pictures, mouse, state, graphics mode, the control screen drawn.
void StartUp();
// Start-up, then the main loop; never returns.
int main();
// One pass of the main loop (the loop is `for (;;) MainLoopPass();`).
void MainLoopPass();

// Back to the starting state; lamps, readouts and the mode flags are the caller's.
void Reset();
// The exit question; on yes the program ends.
void Uscita();

void Azione(int j);
int GetKey();
int GetKey2();
void AggDisplay();

}  // namespace armpanel
