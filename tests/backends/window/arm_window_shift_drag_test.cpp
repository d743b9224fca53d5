// Shift in a drag of the gripper's tip, as the arm window reads it from SDL's events: pressed or
// let go mid-drag, it turns the drag between up-and-across and toward-and-away from that point
// on, the motion before it taken the old way, with no jump.
#include "backends/window/arm_window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/arm_window_fixture.h"

namespace armpanel {
namespace {

class ArmWindowShiftDrag : public ArmWindowFixture {
protected:
    void SetUp() override {
        ArmWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        put_tip_at_start();
    }

    // The arm and the teaching device at a pose within reach, the tip's picture found.
    void put_tip_at_start() {
        const TipSolution s = solve_tip({{200, 40, 150}, -30}, default_joint_table());
        ASSERT_TRUE(s.ok());
        std::uint8_t axes[kCardAxes];
        for (int i = 0; i < kCardAxes; ++i) axes[i] = static_cast<std::uint8_t>(std::lround(s.axes[i]));
        card_.set_arm(axes);
        card_.set_simulator(axes);
        ArmViewModel& m = window_->model();
        m.advance(now_);
        const Projection p = m.view().projection(m.width(), m.height() - kTeachPanelHeight);
        const Vec3 cam = p.to_camera(m.view().frame().tip);
        const Vec3 at = p.to_screen(cam);
        tip_x_ = static_cast<int>(std::lround(at.x));
        tip_y_ = static_cast<int>(std::lround(at.y));
        mm_per_px_ = cam.z / p.focal();
        away_ = normalized({p.ahead().x, p.ahead().y, 0});
        up_ = p.up();
    }

    SDL_Event pointer(Uint32 type, int x, int y) const {
        SDL_Event e{};
        e.type = type;
        const Uint32 id = SDL_GetWindowID(window_->sdl_window());
        if (type == SDL_MOUSEMOTION) {
            e.motion = SDL_MouseMotionEvent{type, 0, id, 0, SDL_BUTTON_LMASK, x, y, 0, 0};
        } else {
            e.button = SDL_MouseButtonEvent{type, 0, id, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, x, y};
        }
        return e;
    }
    static SDL_Event shift(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
        e.key.keysym.sym = SDLK_LSHIFT;
        e.key.keysym.mod = down ? KMOD_LSHIFT : KMOD_NONE;
        return e;
    }

    std::int64_t now_ = 0;
    int tip_x_ = 0, tip_y_ = 0;
    double mm_per_px_ = 0;
    Vec3 away_{}, up_{};
};

TEST_F(ArmWindowShiftDrag, ShiftMidDragTurnsTheDragFromThatPoint) {
    // Each case: the events of one drag from the tip, up the picture; a tick follows the drag
    // where `tick` is set. Pixels moved up: `up_px` of them raise the tip, `away_px` take it away.
    struct Step {
        enum { motion, shift_down, shift_up, tick } what;
        int dy;  // motion: pixels up from the tip
    };
    struct Case {
        const char* what;
        bool shift_at_press;
        std::vector<Step> steps;
        int up_px, away_px;
    };
    const Case cases[] = {
        {"pressed mid-drag, its motion not followed yet",
         false,
         {{Step::motion, 10}, {Step::shift_down, 0}, {Step::motion, 30}, {Step::tick, 0}},
         10,
         20},
        {"pressed after a follow",
         false,
         {{Step::motion, 10}, {Step::tick, 0}, {Step::shift_down, 0}, {Step::motion, 25}, {Step::tick, 0}},
         10,
         15},
        {"let go mid-drag",
         true,
         {{Step::motion, 12}, {Step::shift_up, 0}, {Step::motion, 20}, {Step::tick, 0}},
         8,
         12},
        {"pressed and let go",
         false,
         {{Step::motion, 5}, {Step::shift_down, 0}, {Step::motion, 15}, {Step::shift_up, 0}, {Step::motion, 18},
          {Step::tick, 0}},
         8,
         10},
    };
    for (const Case& c : cases) {
        put_tip_at_start();
        ArmViewModel& m = window_->model();
        const TipGoal start = m.teach().tip();
        window_->handle_event(shift(c.shift_at_press), now_);
        window_->handle_event(pointer(SDL_MOUSEBUTTONDOWN, tip_x_, tip_y_), now_);
        int dy = 0;
        for (const Step& s : c.steps) {
            if (s.what == Step::motion) window_->handle_event(pointer(SDL_MOUSEMOTION, tip_x_, tip_y_ - (dy = s.dy)), now_);
            if (s.what == Step::shift_down || s.what == Step::shift_up)
                window_->handle_event(shift(s.what == Step::shift_down), now_);
            if (s.what == Step::tick) window_->tick(now_ += kArmFollowUs, 0);
        }
        const Vec3 want = start.tip + up_ * (c.up_px * mm_per_px_) + away_ * (c.away_px * mm_per_px_);
        EXPECT_LT(length(m.teach().tip().tip - want), 0.05) << c.what;
        window_->handle_event(pointer(SDL_MOUSEBUTTONUP, tip_x_, tip_y_ - dy), now_);
        window_->handle_event(shift(false), now_);
        window_->tick(now_ += kArmFollowUs, 0);
    }
}

}  // namespace
}  // namespace armpanel
