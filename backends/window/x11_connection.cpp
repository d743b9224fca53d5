// Apart from the rest: SDL's window-system header brings Xlib's names with it.
#include "backends/window/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <unistd.h>

#include "platform/program_end.h"

namespace armpanel {

X11Connection x11_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return {ConnectionNumber(info.info.x11.display), info.info.x11.display};
#else
    (void)window;
#endif
    return {};
}

bool wait_readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

bool wait_for_input(const X11Connection& x, int ms) {
    if (x.fd < 0) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (QLength(static_cast<Display*>(x.display)) > 0) return true;
#endif
    return wait_readable(x.fd, ms);
}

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

int on_lost_connection(Display*) {
    static constexpr char kMessage[] = "armpanel: the connection to the desktop is lost; ending\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    end_program_now(1);
}

}  // namespace
#endif

void end_on_lost_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetIOErrorHandler(on_lost_connection);
#endif
}

}  // namespace armpanel
