#include "backends/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/card.h"
#include "platform/program_end.h"

namespace armpanel {

WindowHost::WindowHost(int scale, CompanionSize beside) {
    // SIGINT and SIGTERM end the process as usual instead of becoming a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface in plain memory: no OpenGL stack and its threads behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Nothing that would start helper processes or talk to a session bus.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!SDL_getenv("DBUS_SESSION_BUS_ADDRESS")) SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // Keys are read as presses, never composed into text: the X input method needs no compose
    // table of the locale (half a megabyte of heap), unless the user names one.
    if (!SDL_getenv("XCOMPOSEFILE")) SDL_setenv("XCOMPOSEFILE", "/dev/null", 1);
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

// The program's time: the real clock, or the deadline of the last card wait while the schedule
// runs ahead of it (the accesses are stamped with the times their waits would have ended).
std::int64_t WindowHost::now_us() {
    const std::int64_t now = clock_.now_us();
    return schedule_.ahead(RealClock::monotonic_ns()) ? std::max(now, clock_.to_us(schedule_.due_ns())) : now;
}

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

// What a wait ending at end_ns has left for drawing, its reserve kept; nothing when too little.
std::int64_t WindowHost::drawing_time_ns(std::int64_t end_ns) const {
    const std::int64_t left_ns = end_ns - RealClock::monotonic_ns() - kWaitReserveNs;
    return left_ns >= kLeastPresentNs ? left_ns : kDrawNothing;
}

// A present and the companion's drawing in what is left of a wait ending at end_ns.
void WindowHost::draw_in_wait(std::int64_t end_ns) {
    if (const std::int64_t ns = drawing_time_ns(end_ns); ns > 0) present_if_due(ns);
    // the companion follows the card, and draws in what the present left
    if (companion_) companion_->tick(clock_.now_us(), drawing_time_ns(end_ns));
}

// A card that needs real spacing is waited for, the whole time asked from the call (no gap
// between its accesses is shorter), with input and presents served while enough of the wait is
// left. On the others each wait ends at its place in the schedule: it only moves the schedule
// on, and the next poll sleeps once until it has come.
void WindowHost::delay_ms(unsigned ms) {
    end_if_signalled();
    card_tick(now_us());
    waited_since_pass_ = true;
    const std::int64_t now_ns = RealClock::monotonic_ns();
    if (!card() || card()->needs_real_spacing()) {
        const std::int64_t end_ns = schedule_.next_spaced(now_ns, ms);
        if (window_) {
            fetch_during_wait();
            draw_in_wait(end_ns);
            if (RealClock::monotonic_ns() > end_ns) ++stretched_waits_;
        }
        clock_.wait_until_ns(end_ns);
        last_delay_end_us_ = clock_.now_us();
        return;
    }
    const std::int64_t end_ns = schedule_.next(now_ns, ms);
    // a loop of waits without polls does not run far ahead of the clock
    if (end_ns - RealClock::monotonic_ns() > kMostAheadNs) sleep_to_schedule();
}

bool WindowHost::companion_follows_pointer() const { return companion_ && companion_->dragging(); }

// Input that comes while a pass sleeps waits for the pass's own poll, unless something shows it
// sooner: a cursor composed over the frame, or the companion while a drag begun in it goes on.
// The sleep wakes for that input, except the companion's when a tick of its own is due: the
// input is then fetched on the way to the tick (a drag is followed once a tick, at the latest
// motion, however many came), so a drag wakes the program once a frame.
bool WindowHost::input_wakes_sleep() const {
    if (!pointer_shows(mouse_cursor())) return true;
    return companion_follows_pointer() && companion_->next_tick_us() == kNothingDue;
}

// Woken for a present or the companion's tick, the input that waits for it is taken along.
void WindowHost::take_input_along() {
    const std::int64_t now = clock_.now_us();
    if (now - last_pump_us_ < kFreshPumpUs) return;
    const bool for_cursor = !pointer_shows(mouse_cursor());
    const bool for_tick = companion_follows_pointer() && companion_->next_tick_us() <= now;
    if ((for_cursor || for_tick) && input_waiting(x11_) && pump_events()) show_mouse();
}

// The one sleep of a pass: until the schedule's last deadline, presenting, drawing the
// companion and taking input as each falls due, sleeping on the X connection in between (or
// only on the clock, when input may wait for the pass's poll).
void WindowHost::sleep_to_schedule() {
    const std::int64_t due = schedule_.due_ns();
    for (std::int64_t now = RealClock::monotonic_ns(); now < due; now = RealClock::monotonic_ns()) {
        if (window_) {
            take_input_along();
            draw_in_wait(due);
        }
        std::int64_t wake = due;
        if (window_) {
            // what is still due after this round waits its turn, not sooner than kServeAgainNs
            const std::int64_t soon = RealClock::monotonic_ns() + kServeAgainNs;
            const std::int64_t blind_fetch = fetches_blind() ? clock_.to_ns(last_pump_us_ + kPumpPeriodUs) : kNothingDue;
            for (std::int64_t at : {next_present_ns(), companion_ ? to_ns_or_never(companion_->next_tick_us()) : kNothingDue, blind_fetch})
                if (at < kNothingDue && due - std::max(at, soon) >= kWaitReserveNs + kLeastPresentNs)
                    wake = std::min(wake, std::max(at, soon));
        }
        if (!window_ || !input_wakes_sleep())
            RealClock::sleep_until_ns(wake);
        else if (wait_for_events_until(wake))
            show_mouse();
    }
    last_delay_end_us_ = clock_.now_us();
}

std::int64_t WindowHost::to_ns_or_never(std::int64_t us) const { return us == kNothingDue ? kNothingDue : clock_.to_ns(us); }

void WindowHost::graphics_mode(bool on) {
    graphics_seen_ |= on;
    if (presenter_) presenter_->invalidate();
}

void WindowHost::end_program(int code) {
    close_window();
    std::exit(code);
}

}  // namespace armpanel
