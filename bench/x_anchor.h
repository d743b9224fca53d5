// An idle native X client, an anchor of the window benchmarks: a window of the panel's size
// filled once and redrawn only when exposed, as a plain desktop program waits for its events.
#pragma once

namespace armpanel {

constexpr char kXAnchorTitle[] = "x-anchor";

// Runs on the display named by DISPLAY until killed (a body for fork_pinned).
void idle_x_client();

}  // namespace armpanel
