// A picture enlarged by the X server into a real window: every window pixel shows the picture
// pixel it covers at the whole factor, a send changes only its own rectangle, and the whole
// picture comes back from the server's pixmap. Run inside an X server of its own
// (window_scaled_picture).
#include <gtest/gtest.h>  // before Xlib, whose None would clash with its own

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "backends/window/x11_connection.h"
#include "backends/window/x11_scaled_picture.h"

namespace armpanel {
namespace {

constexpr int kW = 5, kH = 4;

std::uint32_t colour_at(int x, int y) { return static_cast<std::uint32_t>(x * 40) << 16 | static_cast<std::uint32_t>(y * 60) << 8 | 0x40u; }

class ScaledPicture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // SDL as the window host starts it: no session bus, no screen saver kept off through one
        SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("scaled", 0, 0, kW * scale() + 3, kH * scale() + 3, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        x_ = x11_connection(window_);
        ASSERT_GE(x_.fd, 0) << "not on X";
        ASSERT_TRUE(picture_.make(x_, kW, kH, scale())) << "no shared memory or RENDER on this display";
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) picture_.pixels()[y * kW + x] = colour_at(x, y);
    }
    void TearDown() override {
        picture_.release();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    int scale() const { return GetParam(); }
    // The window's pixels as the X server has them, 0x00RRGGBB.
    std::uint32_t shown(int u, int v) {
        picture_.sync();
        Display* d = static_cast<Display*>(x_.display);
        XImage* image = XGetImage(d, x_.window, u, v, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFFu;
        const auto p = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return p;
    }
    // Every window pixel of picture pixel (x, y) shows `c`.
    void expect_block(int x, int y, std::uint32_t c) {
        for (int v = y * scale(); v < (y + 1) * scale(); ++v)
            for (int u = x * scale(); u < (x + 1) * scale(); ++u) EXPECT_EQ(shown(u, v), c) << "window pixel " << u << ", " << v;
    }

    SDL_Window* window_ = nullptr;
    X11Connection x_;
    X11ScaledPicture picture_;
};

TEST_P(ScaledPicture, EachPixelIsAWholeSquare) {
    picture_.send(0, 0, kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) expect_block(x, y, colour_at(x, y));
}

TEST_P(ScaledPicture, ASendChangesOnlyItsRectangle) {
    picture_.send(0, 0, kW, kH);
    picture_.sync();  // read by the server: the memory may be painted again
    picture_.pixels()[1 * kW + 2] = 0xFF0000;
    picture_.pixels()[0] = 0x00FF00;  // painted, not sent
    picture_.send(2, 1, 1, 1);
    expect_block(2, 1, 0xFF0000);
    expect_block(0, 0, colour_at(0, 0));
    expect_block(3, 1, colour_at(3, 1));
}

TEST_P(ScaledPicture, TheWholePictureComesBackFromTheServer) {
    picture_.send(0, 0, kW, kH);
    picture_.fill_black(0, 0, kW * scale(), kH * scale());
    expect_block(4, 3, 0);
    picture_.show_all();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) expect_block(x, y, colour_at(x, y));
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledPicture, ::testing::Values(2, 3));

}  // namespace
}  // namespace armpanel
