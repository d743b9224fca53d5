// The arm window on SDL's dummy video driver: a redraw goes to the window surface a band of rows
// at a time, as the time given allows, and the picture holds still until the last band is out.
#include "backends/window/arm_window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "tests/support/arm_window_fixture.h"

namespace armpanel {
namespace {

constexpr std::int64_t kMs = 1000;
constexpr std::int64_t kBandBudgetNs = 200'000;  // about what a card wait has left

class ArmWindowDraw : public ArmWindowFixture {
protected:
    void SetUp() override {
        ArmWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        surface_ = SDL_GetWindowSurface(window_->sdl_window());
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        ASSERT_EQ(surface_->format->format, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(surface_, nullptr, 0);
    }
    // The rows top..bottom-1 of the surface against a picture: how many rows differ.
    int rows_unlike(const Canvas& c, int top, int bottom) const {
        int unlike = 0;
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface_->pixels) +
                                                                    std::ptrdiff_t{y} * surface_->pitch);
            for (int x = 0; x < c.width; ++x) {
                if ((row[x] & 0xFFFFFFu) != c.at(x, y)) {
                    ++unlike;
                    break;
                }
            }
        }
        return unlike;
    }

    SDL_Surface* surface_ = nullptr;
};

TEST_F(ArmWindowDraw, ARedrawGoesOutInBandsThatFitTheTimeGiven) {
    SimulatedCard twin_card;
    ArmViewModel twin(twin_card, default_joint_table());
    twin.advance(0);
    const Canvas& whole = twin.draw();
    const int h = whole.height;

    window_->tick(0, kDrawNothing);
    EXPECT_FALSE(window_->redrawing()) << "no time given: nothing begun";
    window_->tick(0, 1'000);
    EXPECT_EQ(rows_unlike(whole, 0, h), h) << "too little time for a band: nothing sent";

    // the first band is as many rows as the time given fits at the starting cost of a row; more
    // bands follow while time is left, each by the cost the last one had
    window_->tick(0, kBandBudgetNs);
    ASSERT_TRUE(window_->redrawing()) << "the whole picture in the time of a few rows";
    int out = 0;
    while (out < h && rows_unlike(whole, out, out + 1) == 0) ++out;
    EXPECT_GE(out, kBandBudgetNs / kArmRowCostStartNs - 1) << "the first band is out";
    EXPECT_EQ(rows_unlike(whole, out, h), h - out) << "the rows below are still to go";

    int ticks = 1;
    while (window_->redrawing() && ticks < 1000) {
        window_->tick(0, kBandBudgetNs);
        ++ticks;
    }
    EXPECT_FALSE(window_->redrawing());
    EXPECT_EQ(rows_unlike(whole, 0, h), 0) << "after " << ticks << " bands the whole picture is out";
}

// The arm moves while a redraw has begun; what ends the hold is the case's last step (the
// closed window last: it stays hidden).
TEST_F(ArmWindowDraw, ThePictureHoldsStillUntilTheLastBandIsOut) {
    enum class End { last_band, a_frame_later, window_closed };
    struct Case {
        const char* name;
        End end;
        std::uint8_t shoulder;  // where the arm is sent
    };
    const Case cases[] = {
        {"the last band is out", End::last_band, 220},
        {"a frame's time has passed with no time to draw", End::a_frame_later, 40},
        {"the window was closed half way", End::window_closed, 220},
    };
    std::int64_t base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base += 1000 * kMs;
        do window_->tick(base, kDrawAnyTime);  // the picture so far, whole
        while (window_->redrawing());
        const std::uint8_t out[kCardAxes] = {128, c.shoulder, 128, 128, 128, 128};
        for (unsigned i = 0; i < kCardAxes; ++i) card_.write(kCardSegment, kCardOutputs + i, out[i], base);
        card_.advance(base + 100 * kMs);
        window_->tick(base + 100 * kMs, kDrawNothing);   // the view follows the arm
        window_->tick(base + 200 * kMs, kBandBudgetNs);  // a redraw begins
        ASSERT_TRUE(window_->redrawing());
        const Vec3 tip = window_->model().view().frame().tip;

        std::int64_t t = base + 200 * kMs + kArmFollowUs;
        card_.advance(t);
        window_->tick(t, kDrawNothing);
        EXPECT_EQ(length(window_->model().view().frame().tip - tip), 0) << "followed the arm half way through a redraw";
        switch (c.end) {
        case End::last_band:
            while (window_->redrawing()) window_->tick(t, kDrawAnyTime);
            t += kArmFollowUs;
            break;
        case End::a_frame_later:
            t = base + 200 * kMs + kArmFramePeriodUs;
            break;
        case End::window_closed: {
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.windowID = SDL_GetWindowID(window_->sdl_window());
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            window_->handle_event(close, t);
            t += kArmFollowUs;
            break;
        }
        }
        card_.advance(t);
        window_->tick(t, kDrawNothing);
        EXPECT_GT(length(window_->model().view().frame().tip - tip), 0) << "follows again";
    }
}

}  // namespace
}  // namespace armpanel
