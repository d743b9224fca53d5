// The X connection under an SDL window, so that an idle wait can sleep on it.
#pragma once

struct SDL_Window;

namespace armpanel {

// The file descriptor of the window's X connection, or -1 when it is not on X.
int x11_connection_fd(SDL_Window* window);
// Waits up to ms for the descriptor to become readable; true when it is.
bool wait_readable(int fd, int ms);

}  // namespace armpanel
