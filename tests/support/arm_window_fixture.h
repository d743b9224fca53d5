// The arm window on SDL's dummy video driver, opened before each test and closed after it.
#pragma once
#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>

#include "backends/window/arm_window.h"

namespace armpanel {

class ArmWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        window_ = std::make_unique<ArmWindow>(card_, default_joint_table(), nullptr);
        ASSERT_TRUE(window_->open(WindowRect{0, 0, 0, 0})) << window_->error();
    }
    void TearDown() override {
        window_.reset();
        SDL_Quit();
    }

    SimulatedCard card_;
    std::unique_ptr<ArmWindow> window_;
};

}  // namespace armpanel
