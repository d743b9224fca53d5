#include "backends/window/window_host.h"

#include <SDL.h>

#include <cstdlib>

namespace armpanel {

WindowHost::WindowHost(int scale) {
    // SIGINT and SIGTERM end the process as usual instead of becoming a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start the video system: ") + SDL_GetError();
        return;
    }
    sdl_up_ = true;
    // Without a display SDL falls back to drawing nowhere; only a driver asked for by name may.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        error_ = "no display to show the window on (is DISPLAY or WAYLAND_DISPLAY set?)";
        close_window();
        return;
    }
    if (!open_window(scale)) close_window();
    mouse_set_installed(true);
}

WindowHost::~WindowHost() { close_window(); }

std::int64_t WindowHost::now_us() { return clock_.now_us(); }

void WindowHost::delay_ms(unsigned ms) {
    clock_.delay_ms(ms);
    last_delay_end_us_ = clock_.now_us();
}

void WindowHost::graphics_mode(bool) { needs_present_ = true; }

void WindowHost::end_program(int code) {
    close_window();
    std::exit(code);
}

}  // namespace armpanel
