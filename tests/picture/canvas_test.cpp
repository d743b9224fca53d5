// The painter's operations on tiny canvases, shown as rows of characters: '.' untouched, '#' painted.
#include "picture/canvas.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/font.h"

namespace armpanel {
namespace {

// picture() prints only this exact value as '#', so a blended or twice-painted pixel shows up as
// '+'.
constexpr std::uint32_t kInk = rgb(255, 255, 255);

// The expected drawings rely on resize() leaving the new pixels at 0, the value picture() prints
// as '.'.
Canvas blank(int w, int h) {
    Canvas c;
    c.resize(w, h);
    return c;
}

std::vector<std::string> picture(const Canvas& c) {
    std::vector<std::string> rows;
    for (int y = 0; y < c.height; ++y) {
        std::string row;
        for (int x = 0; x < c.width; ++x) row += c.at(x, y) == 0 ? '.' : c.at(x, y) == kInk ? '#' : '+';
        rows.push_back(row);
    }
    return rows;
}

// Corners are given in pixel units, where pixel (x, y) spans x to x + 1 and has its centre at (x +
// 0.5, y + 0.5).
SubPoint px(double x, double y) { return sub_point(x, y); }

TEST(Canvas, TrianglesFillThePixelsWhoseCentresTheyCover) {
    Canvas c = blank(8, 6);
    // In row 1 the centres lie at y = 1.5, where the slanted edge is at x = 7 - 6 * 0.5 / 4 =
    // 6.25, so the centres 1.5 to 5.5 are inside: five pixels. In row 4 the edge is at 1.75 and
    // only column 1 is left.
    fill_triangle(c, px(1, 1), px(7, 1), px(1, 5), kInk);
    EXPECT_EQ(picture(c), (std::vector<std::string>{
                              "........",
                              ".#####..",
                              ".####...",
                              ".##.....",
                              ".#......",
                              "........",
                          }));
}

TEST(Canvas, TrianglesSharingAnEdgeCoverEachPixelOnce) {
    // half-transparent: a pixel painted twice would come out brighter ('+' counts any other shade)
    Canvas c = blank(7, 5);
    const std::uint32_t grey = rgb(127, 127, 127);  // 255 * 128 / 256
    // The shared edge 5x + 7y = 35 runs exactly through the centre of pixel (3, 2), as 5 * 3.5 + 7
    // * 2.5 = 35. One triangle must take that pixel and the other leave it: taken by neither it
    // would stay 0, taken by both it would pass 127.
    fill_triangle(c, px(0, 0), px(7, 0), px(0, 5), kInk, kOpaque / 2);
    fill_triangle(c, px(7, 0), px(7, 5), px(0, 5), kInk, kOpaque / 2);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(c.at(x, y), grey) << x << "," << y;
}

TEST(Canvas, DegenerateAndFarTrianglesAreSafe) {
    Canvas c = blank(4, 4);
    fill_triangle(c, px(0, 0), px(3, 3), px(1.5, 1.5), kInk);  // no area
    fill_triangle(c, px(-1e9, -1e9), px(1e9, -1e9), px(0, 1e9), kInk);  // covers all, held far off
    EXPECT_EQ(picture(c), (std::vector<std::string>{"####", "####", "####", "####"}));
}

// What a band of rows paints is the same as those rows of the picture painted whole, whatever
// starts above the band or ends below it: triangles (thin, steep, with sub-pixel corners, partly
// off the canvas, blended), lines and text.
TEST(Canvas, APictureInBandsIsThePicturePaintedWhole) {
    auto paint = [](Canvas& c) {
        fill_triangle(c, px(2.3, -4.7), px(37.9, 9.1), px(11.2, 28.6), rgb(200, 40, 40));
        fill_triangle(c, px(30.5, 1.5), px(31.4, 29.9), px(30.1, 15.2), rgb(40, 200, 40));  // thin, steep
        fill_triangle(c, px(-20, 20), px(50, 24.4), px(5.06, 31.7), rgb(40, 40, 200), kOpaque / 3);
        fill_triangle(c, px(8, 8), px(8, 20), px(8, 14), kInk);  // no area
        draw_line(c, 1, 30, 38, 2, rgb(220, 220, 0), 2, kOpaque / 2);
        draw_text(c, 3, 11, "Ab1", kInk);
    };
    // No band is set here, so a resized canvas must by default accept paint in all its rows.
    Canvas whole = blank(40, 32);
    paint(whole);
    for (int band : {1, 3, 7, 13}) {
        Canvas c = blank(40, 32);
        for (int top = 0; top < c.height; top += band) {
            // A band runs from band_top up to but not including band_bottom, so neighbouring bands
            // share no row; a shared row would get the translucent shapes blended twice. With
            // bands of 13 the last one is 26 to 39, past the 32 rows, and must still be clipped to
            // the canvas.
            c.band_top = top;
            c.band_bottom = top + band;
            paint(c);
        }
        EXPECT_TRUE(c.pixels == whole.pixels) << "bands of " << band;
    }
}

TEST(Canvas, LinesAreClippedAndHaveTheirWidth) {
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        int width;
        std::vector<std::string> expected;
    };
    // Both end points are painted. Width 2 adds the pixel to the right and the one below: from (1,
    // 1) to (3, 1) it fills columns 1 to 4 of rows 1 and 2.
    const Case cases[] = {
        {"diagonal", 0, 0, 4, 4, 1, {"#....", ".#...", "..#..", "...#.", "....#"}},
        {"from far outside", -1000, 2, 1000, 2, 1, {".....", ".....", "#####", ".....", "....."}},
        {"wide", 1, 1, 3, 1, 2, {".....", ".####", ".####", ".....", "....."}},
        {"wholly outside", -5, -5, -1, 10, 1, {".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& k : cases) {
        Canvas c = blank(5, 5);
        draw_line(c, k.x0, k.y0, k.x1, k.y1, kInk, k.width);
        EXPECT_EQ(picture(c), k.expected) << k.what;
    }
}

TEST(Canvas, RectanglesTextAndBlending) {
    Canvas c = blank(10, 9);
    // The last two numbers are a width and a height: the frame covers columns -1 to 2 and rows 0
    // to 2, so row 1 shows only its right side, in column 2.
    frame_rect(c, -1, 0, 4, 3, kInk);  // clipped at the left
    EXPECT_EQ(picture(c)[0], "###.......");
    EXPECT_EQ(picture(c)[1], "..#.......");
    EXPECT_EQ(picture(c)[2], "###.......");
    fill_rect(c, 6, 6, 9, 9, rgb(200, 100, 0), kOpaque / 4);  // a quarter over black
    EXPECT_EQ(c.at(9, 8), rgb(50, 25, 0));
    EXPECT_EQ(scaled(rgb(200, 100, 40), kOpaque / 2), rgb(100, 50, 20));
}

TEST(Canvas, TextIsTheGlyphsBitsClipped) {
    Canvas c = blank(12, 6);
    draw_text(c, 3, -2, "A", kInk);
    const std::uint8_t* rows = glyph('A');
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // The text starts two rows above the canvas, so canvas row y shows glyph row y + 2.
            // That is never negative, which is why only gx needs a lower bound; the bounds must be
            // tested before rows[gy] is read. The highest bit is the leftmost column.
            const int gx = x - 3, gy = y + 2;
            const bool ink = gx >= 0 && gx < kGlyphSize && gy < kGlyphSize && (rows[gy] & (0x80 >> gx));
            EXPECT_EQ(c.at(x, y), ink ? kInk : 0u) << x << "," << y;
        }
}

TEST(Canvas, AResizeToASmallerPictureGivesTheMemoryBack) {
    Canvas c;
    c.resize(4000, 3000);
    c.resize(640, 480);
    EXPECT_LE(c.pixels.capacity(), 2u * 640 * 480);
    EXPECT_EQ(c.pixels.size(), 640u * 480);
    c.resize(600, 480);  // a little smaller: the memory is reused, not taken anew
    EXPECT_EQ(c.pixels.size(), 600u * 480);
    EXPECT_EQ(c.pixels.capacity(), 640u * 480);
}

}  // namespace
}  // namespace armpanel
