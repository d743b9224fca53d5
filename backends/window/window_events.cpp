// Input: SDL events into the keyboard queue and the mouse driver, and the wait of an idle poll.
#include <SDL.h>

#include "backends/window/key_translate.h"
#include "backends/window/window_host.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace armpanel {
namespace {

unsigned button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1u;
    case SDL_BUTTON_RIGHT: return 2u;
    case SDL_BUTTON_MIDDLE: return 4u;
    default: return 0u;
    }
}

}  // namespace

void WindowHost::poll(Poll what) {
    if (!window_) return;
    const std::int64_t now = clock_.now_us();
    const bool holding = now - last_button_change_us_ < kButtonHoldUs;
    const bool pump_due = now - last_pump_us_ >= kPumpPeriodUs;
    if (pump_due) last_pump_us_ = now;
    const bool found = !holding && pump_due && pump_events();
    const bool idle_poll = what == Poll::keyboard_empty || what == Poll::mouse_read;
    // Nothing new: sleep a moment. A plain sleep costs less than waiting on the event queue
    // (measured under Xvfb), and input then waits at most this long.
    if (!found && idle_poll && now - last_delay_end_us_ >= kPacedLoopGraceUs) SDL_Delay(kIdleWaitMs);
    present_if_due();
}

// Handles what is waiting; stops after a change of the buttons, so that the driver's next
// reading sees every press and every release even when both came at once.
bool WindowHost::pump_events() {
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        any = true;
        if (handle_event(e)) {
            last_button_change_us_ = clock_.now_us();
            break;
        }
    }
    return any;
}

// True when the buttons changed.
bool WindowHost::handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        keyboard_push(kKeyEsc.ascii, kKeyEsc.scan);  // closing the window asks the exit question, as Esc does
        return false;
    case SDL_KEYDOWN: {
        KeyStroke stroke{};
        if (translate_key(e.key.keysym.sym, e.key.keysym.mod, &stroke)) keyboard_push(stroke.ascii, stroke.scan);
        return false;
    }
    case SDL_MOUSEMOTION: {
        int fx = 0, fy = 0;
        window_to_frame(picture_in_window(), e.motion.x, e.motion.y, &fx, &fy);
        mouse_host_position(fx, fy);
        return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const unsigned bit = button_bit(e.button.button);
        if (bit == 0) return false;
        int fx = 0, fy = 0;
        window_to_frame(picture_in_window(), e.button.x, e.button.y, &fx, &fy);
        mouse_host_position(fx, fy);
        const unsigned before = buttons_;
        buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        mouse_host_buttons(buttons_);
        return buttons_ != before;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
            needs_present_ = true;
        return false;
    default:
        return false;
    }
}

}  // namespace armpanel
