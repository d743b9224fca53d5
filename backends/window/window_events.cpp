// Input: SDL events into the keyboard queue, the close request and the button feed, and the
// wait of an idle poll.
#include <SDL.h>

#include <algorithm>
#include <limits>

#include "backends/window/key_translate.h"
#include "backends/window/window_host.h"
#include "backends/window/x11_connection.h"
#include "armio/arm_readout.h"
#include "platform/card.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace armpanel {
namespace {

constexpr SDL_Keycode kShowCompanionKey = SDLK_F12;  // with Ctrl

unsigned button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1u;
    case SDL_BUTTON_RIGHT: return 2u;
    case SDL_BUTTON_MIDDLE: return 4u;
    default: return 0u;
    }
}

}  // namespace

// A dialog (or the edit screen) polls the keyboard outside the main loop: the panel comes to
// the front once, so that nothing covers what it asks.
void WindowHost::raise_for_dialog(Poll what) {
    const std::int64_t now = clock_.now_us();
    if (what == Poll::main_loop_pass) {
        in_dialog_ = false;
        return;
    }
    if (in_dialog_ || what == Poll::mouse_read || now - last_main_pass_us_ <= kLongestPassUs) return;
    in_dialog_ = true;
    SDL_RaiseWindow(window_);
}

void WindowHost::poll(Poll what) {
    end_if_signalled();
    // input is read when the card waits before it would have ended, unless a click waits for
    // the pass's look (the whole pass runs then, its card accesses still stamped a wait apart)
    const std::int64_t now_ns = RealClock::monotonic_ns();
    if (what == Poll::main_loop_pass) pass_ahead_ = window_ && click_look_due(now_ns);
    if (window_ && schedule_.ahead(now_ns) && !pass_ahead_) sleep_to_schedule();
    card_tick(now_us());  // the card's own upkeep, whatever the program shows
    if (!window_) return;
    if (companion_) raise_for_dialog(what);
    if (what == Poll::main_loop_pass) {
        close_.main_loop_pass();
        last_main_pass_us_ = clock_.now_us();
        pass_paced_ = waited_since_pass_;
        waited_since_pass_ = false;
        return;
    }
    const std::int64_t now = clock_.now_us();
    // A loop paced by the card was served during its waits: it takes what they fetched, and what
    // came since then at its keyboard poll, so that a click is not held back a pass. In the main
    // loop only a pass after one that waited on the card is paced: the passes after a playback
    // line's accesses are not. Outside it (a dialog), a poll soon after a wait is.
    const bool in_main_loop = now - last_main_pass_us_ <= kLongestPassUs;
    const bool paced = (pass_paced_ || !in_main_loop) && now - last_delay_end_us_ < kPacedLoopGraceUs;
    const bool keyboard = what != Poll::mouse_read;
    // Events are fetched when input waits on the connection (at a keyboard poll at most every
    // kFreshPumpUs); where input cannot be seen coming, or a companion reads a device through
    // SDL, every kPumpPeriodUs as well.
    const bool blind = fetches_blind();
    const bool fresh = what == Poll::keyboard_empty && now - last_pump_us_ >= kFreshPumpUs && input_waiting(x11_);
    const bool pump_due = fresh || (!paced && now - last_pump_us_ >= kPumpPeriodUs && (blind || input_waiting(x11_)));
    bool found = pump_due && pump_events();
    // Nothing new: wait for input a moment (a mouse-only loop too, so it does not spin).
    const bool idle = what == Poll::keyboard_empty || (!keyboard && now - last_keyboard_poll_us_ > kLongestPassUs);
    if (!paced && !found && idle && feed_.waiting() == 0 && !held_button_pass_due()) {
        present_if_due(std::numeric_limits<std::int64_t>::max());
        found = wait_for_events_until(idle_deadline_ns());
    }
    if (keyboard) {
        last_keyboard_poll_us_ = clock_.now_us();
        feed_.pass_begins(last_keyboard_poll_us_);
    } else {
        feed_.read(clock_.now_us());
    }
    show_mouse();
    if (!paced) present_if_due(std::numeric_limits<std::int64_t>::max());
    // a loop paced by the card has its companion drawn inside the card waits
    if (companion_) companion_->tick(clock_.now_us(), paced ? kDrawNothing : kDrawAnyTime);
}

// Ctrl+E, in either window: the card re-engages the servos it holds released (the key is no
// command of the program's).
bool WindowHost::engage_key(int sym, unsigned mod) {
    if (sym != SDLK_e || !(mod & KMOD_CTRL) || (mod & (KMOD_ALT | KMOD_SHIFT | KMOD_GUI))) return false;
    auto* arm = dynamic_cast<ArmReadout*>(card());
    if (!arm) return false;
    arm->engage();
    return true;
}

// Ctrl+F12: a closed companion comes back (the program's screens give Ctrl with a function key
// to no command).
bool WindowHost::show_companion_key(int sym, unsigned mod) {
    if (sym != kShowCompanionKey || !(mod & KMOD_CTRL) || (mod & (KMOD_ALT | KMOD_GUI))) return false;
    if (companion_) companion_->show_again();
    return true;
}

// Whether this idle poll runs another pass of the tick at once instead of sleeping: while a
// button is held, so that the repeats due at a tick all come in it.
bool WindowHost::held_button_pass_due() {
    if (feed_.state().buttons == 0) return false;
    const long tick = tick_at(now_us());
    if (tick != held_tick_) {
        held_tick_ = tick;
        held_polls_ = 0;
    }
    return ++held_polls_ < kHeldPassesPerTick;
}

// Whether a pass may begin at once, ahead of the schedule: a button state waits for the rows'
// look (the release of a click whose press the last pass saw), the card keeps its own pace and
// the schedule is not already far ahead.
bool WindowHost::click_look_due(std::int64_t now_ns) const {
    return feed_.waiting() > 0 && card() && !card()->needs_real_spacing() && schedule_.due_ns() - now_ns <= kLookAheadNs;
}

// The button feed's state into the mouse driver.
void WindowHost::show_mouse() {
    const MouseState s = feed_.state();
    mouse_host_position(s.x, s.y);
    mouse_host_buttons(s.buttons);
}

// Handles everything waiting; true when there was anything.
bool WindowHost::pump_events() {
    last_pump_us_ = clock_.now_us();
    // one fetch from the connection, then SDL's queue drained (each SDL_PollEvent would fetch again,
    // and each fetch that finds nothing costs the connection reads)
    SDL_PumpEvents();
    bool any = false, crossed = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        any = true;
        crossed |= e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE);
        handle_event(e);
    }
    // the pointer passed between windows: SDL has set each window's pointer to its own
    if (crossed) pointer_.again();
    return any;
}

// Waits until deadline_ns for input on the X connection (or sleeps, elsewhere), then handles
// all that came; true when anything did. Input wakes it at most every kInputWakePeriodUs; where
// it cannot be seen coming, it is fetched every kPumpPeriodUs. Not SDL's own wait on the event queue: that wait wakes itself with events
// sent to the window, one of which can reach it after it is gone and end the program with an X error.
bool WindowHost::wait_for_events_until(std::int64_t deadline_ns) {
    const std::int64_t next_fetch_ns = clock_.to_ns(last_pump_us_ + kPumpPeriodUs);
    if (x11_.fd < 0) {
        RealClock::sleep_until_ns(std::min(deadline_ns, next_fetch_ns));
        return RealClock::monotonic_ns() >= next_fetch_ns && pump_events();
    }
    const std::int64_t watch_ns = clock_.to_ns(last_pump_us_ + kInputWakePeriodUs);
    if (watch_ns > RealClock::monotonic_ns()) RealClock::sleep_until_ns(std::min(deadline_ns, watch_ns));
    const bool input = wait_for_input_until(x11_, deadline_ns);  // wakes as input comes
    panel_motion_only_ = true;
    if (!(input || (fetches_blind() && RealClock::monotonic_ns() >= next_fetch_ns)) || !pump_events()) return false;
    show_mouse();
    if (!panel_motion_only_ || !motion_waits_for_pass()) return true;
    // The pointer moved over the panel and nothing shows it but the X pointer: the rest of the
    // sleep is on the clock, and what comes meanwhile is read at the pass's poll (so the moves
    // wake the program once a sleep, not at every event).
    RealClock::sleep_until_ns(deadline_ns);
    return false;
}

// Whether the pointer's moves over the panel can wait for the next pass: the X pointer shows the
// cursor and nothing follows the pointer on its own.
bool WindowHost::motion_waits_for_pass() const { return pointer_shows(mouse_cursor()) && !companion_follows_pointer(); }

void WindowHost::handle_event(const SDL_Event& e) {
    panel_motion_only_ &= e.type == SDL_MOUSEMOTION;
    if (companion_ && companion_->handle_event(e, clock_.now_us())) {
        panel_motion_only_ = false;
        return;
    }
    switch (e.type) {
    case SDL_KEYDOWN: {
        if (engage_key(e.key.keysym.sym, e.key.keysym.mod) || show_companion_key(e.key.keysym.sym, e.key.keysym.mod)) break;
        KeyStroke stroke{};
        if (translate_key(e.key.keysym.sym, e.key.keysym.mod, &stroke)) keyboard_push(stroke.ascii, stroke.scan);
        break;
    }
    case SDL_MOUSEMOTION: {
        int fx = 0, fy = 0;
        window_to_frame(presenter_->place(), e.motion.x, e.motion.y, &fx, &fy);
        feed_.moved(fx, fy);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const unsigned bit = button_bit(e.button.button);
        if (bit == 0) break;
        int fx = 0, fy = 0;
        window_to_frame(presenter_->place(), e.button.x, e.button.y, &fx, &fy);
        buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        feed_.changed(buttons_, fx, fy);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.windowID != window_id_) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) close_.requested();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
            presenter_->invalidate();
        break;
    default:
        break;
    }
}

}  // namespace armpanel
