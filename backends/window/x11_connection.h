// The X connection under an SDL window, so that an idle wait can sleep on it and a card wait can
// tell whether any input came without asking SDL to fetch.
#pragma once

struct SDL_Window;

namespace armpanel {

struct X11Connection {
    int fd = -1;              // -1 when the window is not on X
    void* display = nullptr;  // the X library's connection
};

X11Connection x11_connection(SDL_Window* window);
// Waits up to ms for the descriptor to become readable; true when it is.
bool wait_readable(int fd, int ms);
// True when input waits: events the X library already holds, or bytes on the connection.
// Without X, always true: only fetching can tell.
bool input_waiting(const X11Connection& x);

}  // namespace armpanel
