// A closed arm window comes back by Ctrl+F12, a key the window host takes before the program;
// every other key still goes to the program, and leaves the window closed.
#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>

#include "backends/window/arm_window.h"
#include "backends/window/window_host.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace armpanel {
namespace {

class ArmWindowReturn : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        keyboard_reset();
        host_ = std::make_unique<WindowHost>(1, kArmWindowSize);
        ASSERT_TRUE(host_->error().empty()) << host_->error();
        arm_ = std::make_unique<ArmWindow>(card_, default_joint_table(), nullptr);
        ASSERT_TRUE(arm_->open(host_->companion_place(), host_->companion_scale())) << arm_->error();
        arm_->tick(0, kDrawAnyTime);  // it comes up with its first picture
        host_->attach(arm_.get());
        set_host(host_.get());
    }
    void TearDown() override {
        set_host(nullptr);
        host_.reset();  // closes the arm window before SDL goes
        arm_.reset();
        keyboard_reset();
    }

    // The event handed to the host as the desktop would, and the polls that take it in.
    void send(SDL_Event e) {
        SDL_PushEvent(&e);
        const Uint64 give_up = SDL_GetTicks64() + 1000;
        while (SDL_GetTicks64() < give_up && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            host_->poll(Poll::keyboard_empty);
        ASSERT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0) << "the host did not take the event";
    }
    void close_arm_window() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(arm_->sdl_window());
        send(e);
    }
    void press(SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(host_->sdl_window());
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        send(e);
    }
    bool arm_shown() const { return (SDL_GetWindowFlags(arm_->sdl_window()) & SDL_WINDOW_HIDDEN) == 0; }

    SimulatedCard card_;
    std::unique_ptr<WindowHost> host_;
    std::unique_ptr<ArmWindow> arm_;
};

TEST_F(ArmWindowReturn, CtrlF12BringsTheClosedWindowBackAndTheProgramNeverSeesIt) {
    ASSERT_TRUE(arm_shown());
    close_arm_window();
    ASSERT_FALSE(arm_shown()) << "closing did not hide the arm window";
    constexpr Uint16 kCtrls[] = {KMOD_LCTRL, KMOD_RCTRL, KMOD_LCTRL | KMOD_LSHIFT};
    for (Uint16 mod : kCtrls) {
        close_arm_window();
        press(SDLK_F12, mod);
        EXPECT_TRUE(arm_shown()) << "modifiers " << mod;
        EXPECT_TRUE(keyboard_empty()) << "the program was given the key, modifiers " << mod;
    }
    // shown already, it only comes to the front
    press(SDLK_F12, KMOD_LCTRL);
    EXPECT_TRUE(arm_shown());
    EXPECT_TRUE(keyboard_empty());
}

TEST_F(ArmWindowReturn, OtherKeysGoToTheProgramAndLeaveTheWindowClosed) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        int mod;
    };
    const Case cases[] = {
        {"F12 (Stop)", SDLK_F12, KMOD_NONE},
        {"Shift F12", SDLK_F12, KMOD_LSHIFT},
        {"Ctrl Alt F12", SDLK_F12, KMOD_LCTRL | KMOD_LALT},
        {"Ctrl F11", SDLK_F11, KMOD_LCTRL},
    };
    close_arm_window();
    for (const Case& c : cases) {
        keyboard_reset();
        press(c.key, static_cast<Uint16>(c.mod));
        EXPECT_FALSE(arm_shown()) << c.name;
        EXPECT_FALSE(keyboard_empty()) << c.name << " did not reach the program";
    }
}

}  // namespace
}  // namespace armpanel
