// The arm window with SDL's virtual game controller on the dummy video driver: plugged in, its
// sticks move the simulator channels, even with no window focused; unplugged, the channels hold.
#include "backends/window/arm_window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "tests/support/arm_window_fixture.h"

namespace armpanel {
namespace {

constexpr std::int64_t kMs = 1000;

class ArmWindowPad : public ArmWindowFixture {
protected:
    // Hands every waiting event to the arm window, as the window host does, at time t.
    void pump(std::int64_t t) {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) window_->handle_event(e, t);
        window_->tick(t, kDrawAnyTime);
    }
};

TEST_F(ArmWindowPad, APluggedInGamepadDrivesTheChannelsAndLetsGoWhenUnplugged) {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump(0);
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr) << "the arm window did not open the gamepad";

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, kPadAxisMax);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kPadAxisMax);
    pump(1000 * kMs);
    pump(1500 * kMs);  // half a second pushed all the way
    EXPECT_EQ(card_.simulator(0), 128 + 64);
    EXPECT_EQ(card_.simulator(5), 128 + 64);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    pump(1600 * kMs);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0);
    pump(1600 * kMs);
    EXPECT_EQ(card_.simulator(0), 128) << "Start centres";

    pump(1700 * kMs);  // still pushed: moving again
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    pump(1800 * kMs);
    const int held = card_.simulator(0);
    EXPECT_GT(held, 128);
    pump(5000 * kMs);
    EXPECT_EQ(card_.simulator(0), held) << "unplugged while pushed: the channel holds";
    EXPECT_FALSE(window_->model().teach().pad_moving());
}

}  // namespace
}  // namespace armpanel
