// The line editor's auto-repeat in a real X window: an arrow button held through the X server's
// test extension steps its value as often as the repeat rule gives, on the host's real clock.
// Run inside an X server of its own (window_editor_repeat).
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "backends/window/real_clock.h"
#include "backends/window/window_host.h"
#include "dialogs/dialogs.h"
#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pc_keys.h"
#include "state/state.h"
#include "tests/backends/window/xvfb/fake_pointer.h"
#include "tests/support/program_state.h"

namespace armpanel {
namespace {

constexpr int kUpArrowX = 380, kUpArrowY = 140;  // the middle of axis 0's up arrow in the editor
constexpr std::int64_t kMsNs = 1'000'000;
constexpr std::int64_t kSettleNs = 300 * kMsNs;  // the window shown, the pointer's move read

// Repeats due while a button has been held for this many ticks: the first at 0.5 s, then one
// every 0.03 s.
int repeats_due(long ticks) {
    const double held_s = static_cast<double>(ticks) / kTicksPerSecond;
    int n = 0;
    while (held_s >= 0.5 + n * 0.03) ++n;
    return n;
}

// Stands between the editor and the window host: at its polls, presses axis 0's up arrow once
// the window is up, lets go after the hold, then ends the editor with Esc; notes the steps.
class HoldingHost final : public Host {
public:
    HoldingHost(WindowHost& inner, FakePointer& pointer, std::int64_t hold_ns) : inner_(inner), pointer_(pointer), hold_ns_(hold_ns) {}
    std::int64_t now_us() override { return inner_.now_us(); }
    void delay_ms(unsigned ms) override { inner_.delay_ms(ms); }
    void poll(Poll what) override {
        inner_.poll(what);
        step();
    }
    [[noreturn]] void end_program(int code) override { inner_.end_program(code); }

    int steps_held = 0;            // axis 0's steps before the release was sent
    std::int64_t first_step_ns = 0, last_step_ns = 0;
    int steps_timed = 0;           // steps between those two moments, the first excluded

private:
    void step() {
        const std::int64_t now = RealClock::monotonic_ns();
        switch (phase_) {
        case 0:
            if (inner_.presents() == 0) return;
            int wx, wy;
            SDL_GetWindowPosition(inner_.sdl_window(), &wx, &wy);
            pointer_.move_to(wx + kUpArrowX, wy + kUpArrowY);
            break;
        case 1:
            if (now - at_ < kSettleNs) return;
            start_ = pan.a[0];
            pointer_.left_button(true);
            break;
        case 2:
            if (pan.a[0] != start_ + steps_held) {
                steps_held = pan.a[0] - start_;
                if (first_step_ns == 0) first_step_ns = now;
                else steps_timed = steps_held - 1;
                last_step_ns = now;
            }
            if (now - at_ < hold_ns_) return;
            pointer_.left_button(false);
            break;
        case 3:
            if (now - at_ < kSettleNs) return;
            keyboard_push(kKeyEsc.ascii, kKeyEsc.scan);
            break;
        default:
            return;
        }
        at_ = now;
        ++phase_;
    }

    WindowHost& inner_;
    FakePointer& pointer_;
    std::int64_t hold_ns_;
    int phase_ = 0;
    std::int64_t at_ = 0;
    int start_ = 0;
};

TEST(EditorRepeat, HeldArrowStepsAtTheFullRate) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside an X server";
    FakePointer pointer;
    ASSERT_TRUE(pointer.ok()) << "no X display with the test extension";
    frame_reset();
    keyboard_reset();
    mouse_reset();
    auto window = std::make_unique<WindowHost>(1);
    ASSERT_TRUE(window->error().empty()) << window->error();
    window->graphics_mode(true);  // as the program's start has it

    for (const double hold_s : {1.0, 2.0, 3.0}) {
        const std::int64_t hold_ns = static_cast<std::int64_t>(hold_s * 1e9);
        HoldingHost host(*window, pointer, hold_ns);
        set_host(&host);
        state_at_start();
        MOD = kEditScreen;
        Modifica(kLineAppend);
        set_host(nullptr);
        // the press and the release reach the program within a tick of being sent
        const long ticks = static_cast<long>(hold_s * kTicksPerSecond);
        EXPECT_GE(host.steps_held, repeats_due(ticks - 1) - 1) << "held " << hold_s << " s";
        EXPECT_LE(host.steps_held, repeats_due(ticks + 1)) << "held " << hold_s << " s";
        // once repeating, one step every 0.03 s
        const double per_s = host.steps_timed / (static_cast<double>(host.last_step_ns - host.first_step_ns) / 1e9);
        if (hold_s >= 2.0) {
            EXPECT_GE(per_s, 0.9 / 0.03) << "held " << hold_s << " s";
            EXPECT_LE(per_s, 1.1 / 0.03) << "held " << hold_s << " s";
        }
        std::printf("held %.0f s: %d steps, %.1f a second once repeating\n", hold_s, host.steps_held, per_s);
    }
    window.reset();
}

}  // namespace
}  // namespace armpanel
