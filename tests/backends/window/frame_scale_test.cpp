#include "backends/window/frame_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace armpanel {
namespace {

// A 4 x 2 picture of colour numbers 0..7 through a palette whose red part is the number x 10.
class SmallPicture : public ::testing::Test {
protected:
    static constexpr PixelLayout kLayout{16, 8, 0, 0xFF000000u};
    std::uint8_t pixels[8] = {0, 1, 2, 3,
                              4, 5, 6, 7};
    Rgb colours[kColours]{};
    Picture picture{pixels, 4, 2, colours};

    void SetUp() override {
        for (int c = 0; c < kColours; ++c) colours[c] = Rgb{static_cast<std::uint8_t>(10 * c), 1, 2};
    }
    static std::uint32_t red(int r) { return 0xFF000000u | std::uint32_t(r) << 16 | 1u << 8 | 2u; }
};

TEST_F(SmallPicture, WholeFactorsRepeatEachPixel) {
    std::vector<std::uint32_t> out(10 * 5, 0);
    // the picture twice enlarged at (1, 0) in a 10 x 5 window; only row 1, columns 1..2
    const WindowRect drawn = scale_rows(picture, 1, 3, 1, 2, WindowRect{1, 0, 8, 4}, kLayout, out.data(), 10 * 4);
    EXPECT_EQ(drawn, (WindowRect{3, 2, 4, 2}));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
            const std::uint32_t want = inside ? red(10 * (x < 5 ? 5 : 6)) : 0;
            EXPECT_EQ(out[static_cast<std::size_t>(y * 10 + x)], want) << x << "," << y;
        }
}

TEST_F(SmallPicture, SmallerWindowsShowTheMeanOfThePixelsCovered) {
    std::vector<std::uint32_t> out(2, 0);
    const WindowRect drawn = scale_rows(picture, 0, 4, 0, 2, WindowRect{0, 0, 2, 1}, kLayout, out.data(), 2 * 4);
    EXPECT_EQ(drawn, (WindowRect{0, 0, 2, 1}));
    // left half: colours 0, 1, 4, 5 -> red 25 (rounded); right half: 2, 3, 6, 7 -> red 45
    EXPECT_EQ(out[0], red(25));
    EXPECT_EQ(out[1], red(45));
}

TEST_F(SmallPicture, NothingAskedNothingDrawn) {
    std::vector<std::uint32_t> out(4, 7);
    EXPECT_EQ(scale_rows(picture, 2, 2, 0, 2, WindowRect{0, 0, 4, 1}, kLayout, out.data(), 16).w, 0);
    EXPECT_EQ(out, std::vector<std::uint32_t>(4, 7));
}

}  // namespace
}  // namespace armpanel
