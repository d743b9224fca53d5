// The arm window on SDL's dummy video driver: a redraw goes to the window surface a band of rows
// at a time, as the time given allows, each band of the picture as it was when the redraw began.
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

    bool mapped() const { return (SDL_GetWindowFlags(window_->sdl_window()) & SDL_WINDOW_HIDDEN) == 0; }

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

    // the window comes up with its first whole picture: never black, never part drawn
    int ticks = 1;
    bool mapped_part_drawn = false;
    while (window_->redrawing() && ticks < 1000) {
        mapped_part_drawn |= mapped();
        window_->tick(0, kBandBudgetNs);
        ++ticks;
    }
    EXPECT_FALSE(window_->redrawing());
    EXPECT_EQ(rows_unlike(whole, 0, h), 0) << "after " << ticks << " bands the whole picture is out";
    EXPECT_FALSE(mapped_part_drawn) << "mapped before its first picture was whole";
    EXPECT_TRUE(mapped()) << "not mapped with its first picture";
}

// The arm moves on while a redraw is under way: its bands still show the picture as it began
// (a twin fed the same shows that one whole), and the next redraw the arm where it went.
TEST_F(ArmWindowDraw, ABandedRedrawShowsThePictureAsItBegan) {
    SimulatedCard twin_card;
    ArmViewModel twin(twin_card, default_joint_table());
    const std::uint8_t out[kCardAxes] = {128, 220, 128, 128, 128, 128};  // the shoulder leans
    for (unsigned i = 0; i < kCardAxes; ++i) {
        card_.write(kCardSegment, kCardOutputs + i, out[i], 0);
        twin_card.write(kCardSegment, kCardOutputs + i, out[i], 0);
    }
    for (std::int64_t t : {std::int64_t{0}, 100 * kMs}) {
        card_.advance(t);
        twin_card.advance(t);
        window_->tick(t, kDrawNothing);  // the view follows the arm
        twin.advance(t);
    }
    const int h = twin.height();
    window_->tick(100 * kMs, kBandBudgetNs);  // a redraw begins
    ASSERT_TRUE(window_->redrawing());
    const Canvas& began = twin.draw();

    card_.advance(200 * kMs);
    window_->tick(200 * kMs, kDrawNothing);  // the arm moved on
    while (window_->redrawing()) window_->tick(200 * kMs, kDrawAnyTime);
    EXPECT_EQ(rows_unlike(began, 0, h), 0) << "a band showed the arm where it went meanwhile";
    EXPECT_TRUE(window_->model().needs_redraw());
}

// The window paints into its surface, which a resize makes anew: the next redraw is whole, in the
// new surface, as a fresh picture of that size.
TEST_F(ArmWindowDraw, AfterAResizeTheNewSurfaceShowsThePictureAtItsSize) {
    window_->tick(0, kDrawAnyTime);
    const int w = surface_->w + 40, h = surface_->h + 24;
    SDL_SetWindowSize(window_->sdl_window(), w, h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) window_->handle_event(e, 0);
    window_->tick(40 * kMs, kDrawAnyTime);
    surface_ = SDL_GetWindowSurface(window_->sdl_window());
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    ASSERT_EQ(surface_->w, w);
    SimulatedCard twin_card;
    ArmViewModel twin(twin_card, default_joint_table());
    twin.resize(w, h);
    twin.advance(0);
    EXPECT_EQ(rows_unlike(twin.draw(), 0, h), 0);
}

// At twice the size each of the picture's pixels is a square of four in the window, over every
// row: the enlarged rows go out a few at a time, and none is left out or put in the wrong place.
TEST_F(ArmWindowDraw, AtTwiceTheSizeEveryPixelIsASquareOfFour) {
    SimulatedCard card;
    ArmWindow doubled(card, default_joint_table(), nullptr);
    ASSERT_TRUE(doubled.open(WindowRect{0, 0, 0, 0}, 2)) << doubled.error();
    doubled.tick(0, kDrawAnyTime);
    ASSERT_FALSE(doubled.redrawing());
    SDL_Surface* surface = SDL_GetWindowSurface(doubled.sdl_window());
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    ASSERT_EQ(surface->format->format, SDL_PIXELFORMAT_RGB888);
    SimulatedCard twin_card;
    ArmViewModel twin(twin_card, default_joint_table());
    twin.resize(surface->w / 2, surface->h / 2);
    twin.advance(0);
    const Canvas& whole = twin.draw();
    ASSERT_EQ(whole.height * 2, surface->h);
    int unlike_rows = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface->pixels) +
                                                                std::ptrdiff_t{y} * surface->pitch);
        for (int x = 0; x < whole.width * 2; ++x) {
            if ((row[x] & 0xFFFFFFu) != whole.at(x / 2, y / 2)) {
                ++unlike_rows;
                break;
            }
        }
    }
    EXPECT_EQ(unlike_rows, 0);
}

TEST_F(ArmWindowDraw, ClosedHalfWayTheRedrawIsDropped) {
    window_->tick(0, kBandBudgetNs);
    ASSERT_TRUE(window_->redrawing());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SDL_GetWindowID(window_->sdl_window());
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_TRUE(window_->handle_event(close, 0));
    window_->tick(0, kDrawAnyTime);
    EXPECT_FALSE(window_->redrawing());
}

}  // namespace
}  // namespace armpanel
