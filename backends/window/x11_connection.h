// The X connection under an SDL window, so that an idle wait can sleep on it and a card wait can
// tell whether any input came without asking SDL to fetch.
#pragma once
#include <cstdint>

struct SDL_Window;

namespace armpanel {

struct X11Connection {
    int fd = -1;              // -1 when the window is not on X
    void* display = nullptr;  // the X library's connection
    unsigned long window = 0; // the window's own X id
};

X11Connection x11_connection(SDL_Window* window);
// The X server paints no background when the window is mapped or exposed: what was there
// stays until the program's picture comes, instead of a black window.
void keep_contents_when_mapped(SDL_Window* window);
// Waits up to ms for the descriptor to become readable; true when it is.
bool wait_readable(int fd, int ms);
// Waits up to ms for input: events the X library already holds, or bytes on the connection;
// true when there is some. Without X, true at once: only fetching can tell.
bool wait_for_input(const X11Connection& x, int ms);
// The same until the monotonic clock reaches deadline_ns; without X it sleeps until then and
// answers true.
bool wait_for_input_until(const X11Connection& x, std::int64_t deadline_ns);
inline bool input_waiting(const X11Connection& x) { return wait_for_input(x, 0); }
// Where the pointer is on the screen and whether its left button is down, as the X server has
// them now; false without X.
bool query_pointer(const X11Connection& x, int* screen_x, int* screen_y, bool* left_down);

// From now on, a broken X connection ends the program at once: it says so on stderr and ends with
// status 1 (end_program_now), never through exit(), whose destructors would go back into SDL on
// the dead connection. A no-op when the X library is not in use.
void end_on_lost_connection();

}  // namespace armpanel
