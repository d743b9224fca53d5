#include "backends/window/window_host.h"

#include <SDL.h>

#include <cstdlib>

namespace armpanel {

WindowHost::WindowHost(int scale, CompanionSize beside) {
    // SIGINT and SIGTERM end the process as usual instead of becoming a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface in plain memory: no OpenGL stack and its threads behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Nothing that would start helper processes or talk to a session bus.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!SDL_getenv("DBUS_SESSION_BUS_ADDRESS")) SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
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
    if (!open_window(scale, beside)) close_window();
    mouse_set_installed(true);
}

WindowHost::~WindowHost() { close_window(); }

std::int64_t WindowHost::now_us() { return clock_.now_us(); }

// Every kPumpPeriodUs a card wait looks at the connection, and fetches if input waits (a look
// costs far less than a fetch); quiet, it fetches only every kQuietPumpPeriodUs.
void WindowHost::fetch_during_wait() {
    const std::int64_t now = clock_.now_us();
    if (now - last_pump_us_ < kPumpPeriodUs || now - last_input_look_us_ < kPumpPeriodUs) return;
    last_input_look_us_ = now;
    const bool quiet_long = now - last_pump_us_ >= kQuietPumpPeriodUs;
    if (!quiet_long && !(companion_ && companion_->reads_devices()) && !input_waiting(x11_)) return;
    pump_events();
    show_mouse();
}

// The wait's own time is used for input and presents while enough of it is left.
void WindowHost::delay_ms(unsigned ms) {
    const std::int64_t end_ns = RealClock::monotonic_ns() + std::int64_t{ms} * 1'000'000;
    if (window_) {
        fetch_during_wait();
        // what the wait has left for drawing, its reserve kept; nothing when too little
        auto drawing_time_ns = [&] {
            const std::int64_t left_ns = end_ns - RealClock::monotonic_ns() - kWaitReserveNs;
            return left_ns >= kLeastPresentNs ? left_ns : kDrawNothing;
        };
        if (const std::int64_t ns = drawing_time_ns(); ns > 0) present_if_due(ns);
        // the companion follows the card, and draws in what the present left
        if (companion_) companion_->tick(clock_.now_us(), drawing_time_ns());
        if (RealClock::monotonic_ns() > end_ns) ++stretched_waits_;
    }
    clock_.wait_until_ns(end_ns);
    last_delay_end_us_ = clock_.now_us();
}

void WindowHost::graphics_mode(bool) {
    if (presenter_) presenter_->invalidate();
}

void WindowHost::end_program(int code) {
    close_window();
    std::exit(code);
}

}  // namespace armpanel
