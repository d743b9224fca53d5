// Frames: shadow, border outlines, bevel and face, pixel by pixel.
#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

constexpr int kGround = 1;  // blue screen under the frames, unlike every frame colour

class FinestraTest : public ToolkitTest {};

// The frame (100, 50)-(200, 80), border 1, bevel 1, colours 0, 15, 7, 8, as it must look.
int Expected(int x, int y, bool shadow) {
    const bool outline = (x == 100 || x == 200) ? (y >= 50 && y <= 80) : (y == 50 || y == 80) && x >= 100 && x <= 200;
    if (outline) return 0;
    if (x == 101 && y == 79) return 7;
    if (x == 199 && y == 51) return 7;
    if (y == 51 && x >= 101 && x <= 198) return 15;
    if (x == 101 && y >= 51 && y <= 78) return 15;
    if (y == 79 && x >= 102 && x <= 199) return 8;
    if (x == 199 && y >= 52 && y <= 79) return 8;
    if (x >= 102 && x <= 198 && y >= 52 && y <= 78) return 7;
    if (shadow && x >= 201 && x <= 203 && y >= 53 && y <= 83) return 0;
    if (shadow && y >= 81 && y <= 83 && x >= 103 && x <= 203) return 0;
    return kGround;
}

TEST_F(FinestraTest, ExampleFrameAndItsShadowPixelByPixel) {
    for (int omb : {0, 3}) {
        paint(kGround);
        Finestra f;
        f.SetShow(100, 50, 200, 80, 1, omb, 1, 0, 15, 7, 8);
        for (int y = 40; y <= 95; y++)
            for (int x = 90; x <= 215; x++)
                ASSERT_EQ(pixel_at(x, y), Expected(x, y, omb != 0)) << "omb " << omb << " at " << x << "," << y;
    }
}

TEST_F(FinestraTest, NoBevelLeavesTheInsideAsItWas) {
    pattern();
    const Frame before = frame_copy();
    Finestra f;
    f.SetShow(100, 50, 200, 80, 1, 0, 0, 4, 15, 7, 8);
    std::set<Pixel> outline = rect(100, 50, 200, 80);
    for (const Pixel& p : rect(101, 51, 199, 79)) outline.erase(p);
    for (const Pixel& p : changed(before, frame_copy())) EXPECT_TRUE(outline.count(p)) << p.first << "," << p.second;
    for (const Pixel& p : outline) EXPECT_EQ(pixel_at(p.first, p.second), 4) << p.first << "," << p.second;
}

TEST_F(FinestraTest, AllZeroChangesNoPixel) {
    pattern();
    const Frame before = frame_copy();
    Finestra f;
    f.SetShow(100, 50, 200, 80, 0, 0, 0, 4, 15, 7, 8);
    EXPECT_EQ(frame_copy(), before);
}

TEST_F(FinestraTest, DoubleBorderAndDeepBevel) {
    paint(kGround);
    Finestra f;
    f.SetShow(100, 50, 200, 80, 2, 0, 2, 0, 15, 7, 8);
    // two black outlines, then two rings of bevel, then the face inset four pixels
    EXPECT_EQ(of_colour(0), [] {
        std::set<Pixel> s = rect(100, 50, 200, 80);
        for (const Pixel& p : rect(102, 52, 198, 78)) s.erase(p);
        return s;
    }());
    std::set<Pixel> grey = rect(104, 54, 196, 76);
    grey.insert({{102, 78}, {198, 52}, {103, 77}, {197, 53}});  // corner pixels of both rings
    EXPECT_EQ(of_colour(7), grey);
    EXPECT_EQ(pixel_at(102, 52), 15);
    EXPECT_EQ(pixel_at(103, 53), 15);
    EXPECT_EQ(pixel_at(103, 76), 15);  // second light ring runs down to row Y2 - 2
    EXPECT_EQ(pixel_at(198, 78), 8);
    EXPECT_EQ(pixel_at(197, 77), 8);
    EXPECT_EQ(pixel_at(104, 77), 8);
}

TEST_F(FinestraTest, SetAndSetColorDrawNothing) {
    Finestra f;
    EXPECT_TRUE(draws_nothing([&] {
        f.Set(100, 50, 200, 80, 1, 3, 1, 0, 15, 7, 8);
        f.SetColor(0, 8, 7, 15);
    }));
    f.Show();
    EXPECT_EQ(pixel_at(101, 51), 8);  // the new light colour, a sunken frame
    EXPECT_EQ(pixel_at(199, 79), 15);
}

}  // namespace
}  // namespace armpanel
