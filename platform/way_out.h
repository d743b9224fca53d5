// What the program does on every way it ends: its own exit, an end signal, a lost desktop. The
// steps are taken on the program's own thread, never inside a signal handler, each once, in the
// order added. A step must not need the window or the desktop: either may be gone.
#pragma once

namespace armpanel {

using WayOutStep = void (*)();
constexpr int kWayOutSteps = 8;  // steps that can be added

// False when kWayOutSteps are there already.
bool add_way_out_step(WayOutStep step);
void remove_way_out_step(WayOutStep step);
// Some step is still to be taken (read from signal handlers too).
bool way_out_has_steps();
// Takes the steps not taken yet; a step that ends the program itself leaves the rest untaken.
void take_way_out();

}  // namespace armpanel
