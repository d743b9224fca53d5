// Shared by the control-screen and edit-screen halves of the action dispatcher.
#pragma once

namespace armpanel {

// Stops a running playback and shows it on the play-mode lamps.
void stop_playback();
// Carries out the edit screen's own actions, kActEditFirst to kActSave.
void edit_screen_action(int j);

}  // namespace armpanel
