// The presenter on SDL's offscreen video driver: what reaches the window surface, row by row.
#include "backends/window/frame_presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace armpanel {
namespace {

// An 8 x 6 picture in a 16 x 12 window (twice enlarged), colour c shown as grey 10 * c.
class PresenterTest : public ::testing::Test {
protected:
    static constexpr int kW = 8, kH = 6;
    SDL_Window* window = nullptr;
    // Each pixel starts as colour 1, so a grey of 10 read back means that pixel still shows its
    // first colour.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kW * kH, 1);
    Rgb colours[kColours]{};

    // SDL picks the video driver when the subsystem starts, so the variables have to be set before
    // that call.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, 2 * kW, 2 * kH, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        for (int c = 0; c < kColours; ++c) {
            const auto v = static_cast<std::uint8_t>(10 * c);
            colours[c] = Rgb{v, v, v};
        }
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, when window may still be
        // null.
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Picture picture() { return Picture{pixels.data(), kW, kH, colours}; }
    // The grey level shown at picture pixel (x, y), read back from the window surface.
    int shown(int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        Uint8 r = 0, g = 0, b = 0;
        // Each picture pixel covers a 2 x 2 block of the window and its lower right corner is
        // read, so (4, 3) is looked up at window pixel (9, 7). The pitch is in bytes, hence the
        // row is found on a byte pointer before the column is counted in 32-bit pixels.
        const auto* row = static_cast<const Uint8*>(s->pixels) + (2 * y + 1) * s->pitch;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[2 * x + 1], s->format, &r, &g, &b);
        return r;
    }
};

TEST_F(PresenterTest, ShowsThePictureThenOnlyWhatChanged) {
    FramePresenter p(window, kW, kH);
    EXPECT_TRUE(p.present(picture(), 1'000'000'000));
    EXPECT_EQ(shown(0, 0), 10);
    EXPECT_EQ(shown(7, 5), 10);
    EXPECT_EQ(p.presents(), 1u);
    // Index 3 * 8 + 4 = 28 is pixel (4, 3); colour 5 must read back as 50.
    pixels[3 * kW + 4] = 5;
    EXPECT_TRUE(p.present(picture(), 1'000'000'000));
    EXPECT_EQ(shown(4, 3), 50);
    EXPECT_EQ(shown(3, 3), 10);
    EXPECT_EQ(p.presents(), 2u);
    EXPECT_TRUE(p.present(picture(), 1'000'000'000));
    EXPECT_EQ(p.presents(), 2u) << "nothing changed: nothing sent";
}

TEST_F(PresenterTest, ABudgetTooSmallDrawsARowAtATimeUntilAllIsShown) {
    FramePresenter p(window, kW, kH);
    int calls = 0;
    while (!p.present(picture(), 0) && calls < 2 * kH) ++calls;
    // Five presents return false; the sixth draws the last row, returns true and is not counted.
    // The bound of 2 * kH ends the loop if the picture is never finished.
    EXPECT_EQ(calls, kH - 1) << "one row a present";
    for (int y = 0; y < kH; ++y) EXPECT_EQ(shown(2, y), 10) << y;
}

TEST_F(PresenterTest, RowsOutsideTheChangedSpanAreLeftAlone) {
    FramePresenter p(window, kW, kH);
    ASSERT_TRUE(p.present(picture(), 1'000'000'000));
    pixels[0] = 3;
    pixels[4 * kW] = 4;
    // The span's end is exclusive, so {4, 5} offers row 4 alone.
    EXPECT_TRUE(p.present(picture(), 1'000'000'000, RowSpan{4, 5}));
    EXPECT_EQ(shown(0, 4), 40);
    EXPECT_EQ(shown(0, 0), 10) << "row 0 was said to be unchanged";
    p.invalidate();
    EXPECT_TRUE(p.present(picture(), 1'000'000'000, RowSpan{4, 5}));
    EXPECT_EQ(shown(0, 0), 30) << "a window drawn anew shows everything";
}

TEST_F(PresenterTest, APaletteChangeRedrawsEverything) {
    FramePresenter p(window, kW, kH);
    ASSERT_TRUE(p.present(picture(), 1'000'000'000));
    colours[1] = Rgb{200, 200, 200};
    // The span is empty, so the new grey can reach the last row only if the palette change
    // overrides it.
    EXPECT_TRUE(p.present(picture(), 1'000'000'000, RowSpan{0, 0}));
    EXPECT_EQ(shown(6, 5), 200);
}

}  // namespace
}  // namespace armpanel
