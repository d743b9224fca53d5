// Apart from the rest: SDL's window-system header brings Xlib's names with it.
#include "backends/window/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cerrno>
#include <ctime>

#include <poll.h>
#include <unistd.h>

#include "platform/program_end.h"

#include "backends/window/real_clock.h"

namespace armpanel {

// Finds the X connection beneath an SDL window and sleeps on its descriptor, so a waiting program
// can wake for input without fetching events. The connection found here is what the waits and the
// pointer query take; they test for a negative fd first and then do without X. Both waits look at
// Xlib's queue before the descriptor, because events already read from the socket no longer make
// it readable.
X11Connection x11_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return {ConnectionNumber(info.info.x11.display), info.info.x11.display, info.info.x11.window};
#else
    (void)window;
#endif
    return {};
}

// With background None the server does not paint the window when it is mapped, so no blank fill
// comes before the picture.
void keep_contents_when_mapped(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        XSetWindowBackgroundPixmap(info.info.x11.display, info.info.x11.window, None);
#else
    (void)window;
#endif
}

// A timeout (0) and a failed or interrupted poll (-1) both give false; a negative ms waits without
// limit.
bool wait_readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

namespace {
bool queued(const X11Connection& x) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return QLength(static_cast<Display*>(x.display)) > 0;
#else
    (void)x;
    return false;
#endif
}

// 1'500'000'000 becomes 1 s and 500'000'000 ns. ns must not be negative: ppoll rejects a negative
// field.
timespec as_timespec(std::int64_t ns) {
    return {static_cast<std::time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}
}  // namespace

bool wait_for_input(const X11Connection& x, int ms) {
    if (x.fd < 0) return true;
    if (queued(x)) return true;
    return wait_readable(x.fd, ms);
}

bool wait_for_input_until(const X11Connection& x, std::int64_t deadline_ns) {
    // With nothing to watch, the whole time is slept and true returned, as if input had come.
    if (x.fd < 0) {
        RealClock::sleep_until_ns(deadline_ns);
        return true;
    }
    if (queued(x)) return true;
    pollfd p{x.fd, POLLIN, 0};
    for (;;) {
        // Worked out anew each round, so a signal (EINTR) does not lengthen the wait; a deadline
        // already past still gets one look, with timeout 0.
        const std::int64_t left = deadline_ns - RealClock::monotonic_ns();
        const timespec timeout = as_timespec(left > 0 ? left : 0);
        const int n = ::ppoll(&p, 1, &timeout, nullptr);
        if (n >= 0) return n > 0;
        if (errno != EINTR) return false;
    }
}

// Coordinates are relative to the default root window; left_down is written only when the result
// is true.
bool query_pointer(const X11Connection& x, int* screen_x, int* screen_y, bool* left_down) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (x.fd < 0) return false;
    Display* display = static_cast<Display*>(x.display);
    Window root = 0, child = 0;
    int win_x = 0, win_y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, screen_x, screen_y, &win_x, &win_y, &mask))
        return false;
    *left_down = (mask & Button1Mask) != 0;
    return true;
#else
    (void)x, (void)screen_x, (void)screen_y, (void)left_down;
    return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib ends the process itself if this handler returns.
int on_lost_connection(Display*) {
    static constexpr char kMessage[] = "armpanel: the connection to the desktop is lost; ending\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    end_program_now(1);
}

}  // namespace
#endif

// The handler is one for the whole process, not one per display.
void end_on_lost_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetIOErrorHandler(on_lost_connection);
#endif
}

}  // namespace armpanel
