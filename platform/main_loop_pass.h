// The main loop's word to the host that a pass begins (no dialog is open), for the core, which
// needs nothing else of the host's interface.
#pragma once

namespace armpanel {

void main_loop_pass_begins();

}  // namespace armpanel
