// Shared by the control-screen and edit-screen halves of the action dispatcher.
#pragma once

namespace armpanel {

// Stops a running playback and shows it on the play-mode lamps.
void StopPlayback();
// Carries out the edit screen's own actions, kActEditFirst to kActSave.
void AzioneEdit(int j);

}  // namespace armpanel
