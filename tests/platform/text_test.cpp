/*
 * Checks text output by comparing sets of lit pixels, and text measurement by comparing widths and
 * heights. Most drawing tests render a string once in a plain position or style, compute from that
 * where each pixel should move when magnified, turned, justified or cut, and compare with a second
 * rendering. Hence the expected shapes come from the font itself and not from stored pictures.
 * Style and justification are global drawing state, so a measurement depends on the style set
 * last.
 */
#include <climits>
#include <numeric>
#include <string>

#include "platform/font.h"
#include "platform/graphics.h"
#include "tests/platform/frame_fixture.h"

namespace armpanel {
namespace {

class Text : public FrameTest {
protected:
    // The text drawn alone in colour 14 from (x, y) with the given style and justification.
    static std::set<Pixel> drawn(const char* s, int x, int y, int font, int dir, int size, int h = LEFT_TEXT,
                                 int v = TOP_TEXT) {
        // Without a clean frame, pixels of an earlier drawing would be counted as this text. The
        // style stays set on return, so a caller can measure the same text straight away.
        frame_reset();
        setcolor(14);
        settextstyle(font, dir, size);
        settextjustify(h, v);
        outtextxy(x, y, s);
        return lit();
    }
};

TEST_F(Text, BitmapFontIsEightPixelsPerCharacterTimesTheSize) {
    struct Case { const char* s; int size, width, height; };
    for (Case c : {Case{"Yes", 1, 24, 8}, Case{"Yes", 2, 48, 16}, Case{"", 3, 0, 24}, Case{"Cancel", 1, 48, 8},
                   Case{"\x01\xC8", 1, 16, 8}}) {
        // Width is 8 x size for each character and height 8 x size whatever the text: "Yes" at
        // size 2 is 3 x 16 = 48 by 16, and an empty string at size 3 is still 24 high.
        settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
        EXPECT_EQ(textwidth(c.s), c.width) << c.s << " size " << c.size;
        EXPECT_EQ(textheight(c.s), c.height);
    }
}

TEST_F(Text, SmallFontIsProportionalAndAboutFiveToSevenPixelsWideAtSizeFive) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    EXPECT_GE(textheight("x"), 9);
    EXPECT_LE(textheight("x"), 10);
    int total = 0;
    for (char c = 'a'; c <= 'z'; ++c) {
        const char s[2] = {c, 0};
        EXPECT_GE(textwidth(s), 3) << c;
        EXPECT_LE(textwidth(s), 8) << c;
        total += textwidth(s);
    }
    // The average over the alphabet must lie between 5 and 7 pixels, a total of 130 to 182, even
    // though single letters may range from 3 to 8.
    EXPECT_GE(total, 5 * 26);
    EXPECT_LE(total, 7 * 26);
    EXPECT_LT(textwidth("i"), textwidth("m"));
    EXPECT_EQ(textwidth("File"), textwidth("F") + textwidth("i") + textwidth("l") + textwidth("e"));
    const int at5 = textwidth("Sequence"), high5 = textheight("S");
    settextstyle(SMALL_FONT, HORIZ_DIR, 10);
    // The allowance of 8 is one pixel for each of the eight letters; the height has to double
    // exactly.
    EXPECT_NEAR(textwidth("Sequence"), 2 * at5, 8);
    EXPECT_EQ(textheight("S"), 2 * high5);
}

// Every printable code has a glyph of its own; a mistyped row in the art shows up here.
TEST_F(Text, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<std::string> seen;
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
        // The glyph's raw bytes serve as the set's key, so two characters with the same picture
        // collide on insert.
        const std::string rows(reinterpret_cast<const char*>(glyph(static_cast<unsigned char>(c))), kGlyphSize);
        EXPECT_TRUE(seen.insert(rows).second) << "glyph of '" << char(c) << "' repeats another";
        // A space is the one printable code that must have no ink, and any other blank glyph is an
        // error.
        EXPECT_EQ(glyph_ink(static_cast<unsigned char>(c)).count == 0, c == ' ') << char(c);
    }
    const std::string box(reinterpret_cast<const char*>(glyph(200)), kGlyphSize);
    EXPECT_EQ(box, std::string(reinterpret_cast<const char*>(glyph(7)), kGlyphSize));
    EXPECT_EQ(seen.count(box), 0u) << "codes without a glyph look like no printable one";
}

TEST_F(Text, SizeTwoMagnifiesEveryFontPixel) {
    const std::set<Pixel> one = drawn("Ag", 100, 100, DEFAULT_FONT, HORIZ_DIR, 1);
    std::set<Pixel> expected;
    // Each pixel grows into a 2 x 2 block measured from the text's origin: (103, 101) becomes
    // columns 106 and 107 in rows 102 and 103.
    for (auto [x, y] : one)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) expected.insert({100 + 2 * (x - 100) + dx, 100 + 2 * (y - 100) + dy});
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(drawn("Ag", 100, 100, DEFAULT_FONT, HORIZ_DIR, 2), expected);
}

// Upward text is the horizontal text turned a quarter turn anticlockwise.
TEST_F(Text, VerticalTextReadsUpwards) {
    for (int size : {1, 2}) {
        const std::set<Pixel> flat = drawn("Ok1", 100, 100, DEFAULT_FONT, HORIZ_DIR, size);
        const std::set<Pixel> up = drawn("Ok1", 300, 100, DEFAULT_FONT, VERT_DIR, size);
        const int length = 3 * 8 * size;
        std::set<Pixel> turned;
        // Distance down the flat text becomes distance to the right, and distance along it becomes
        // distance up from the bottom. At size 1 the length is 24, so (100, 100) goes to (300,
        // 123) and the last column, 123, to row 100.
        for (auto [x, y] : flat) turned.insert({300 + (y - 100), 100 + length - 1 - (x - 100)});
        EXPECT_EQ(up, turned) << "size " << size;
    }
}

TEST_F(Text, JustificationPlacesTheTextBox) {
    const std::set<Pixel> base = drawn("Yes", 300, 200, DEFAULT_FONT, HORIZ_DIR, 1);
    struct Case { int h, v, dx, dy; };
    // the box is 24 x 8: centred on the anchor, or ending on it
    for (Case c : {Case{CENTER_TEXT, TOP_TEXT, -12, 0}, Case{RIGHT_TEXT, TOP_TEXT, -23, 0},
                   Case{LEFT_TEXT, BOTTOM_TEXT, 0, -7}, Case{LEFT_TEXT, 1, 0, -4}, Case{RIGHT_TEXT, BOTTOM_TEXT, -23, -7}}) {
        std::set<Pixel> expected;
        // Right and bottom alignment put the box's last pixel on the anchor, so the shifts are 23
        // and 7, not 24 and 8: right-aligned at 300, the box covers 277 to 300. The bare 1 centres
        // vertically, half of 8 upwards.
        for (auto [x, y] : base) expected.insert({x + c.dx, y + c.dy});
        EXPECT_EQ(drawn("Yes", 300, 200, DEFAULT_FONT, HORIZ_DIR, 1, c.h, c.v), expected) << c.h << "," << c.v;
    }
}

TEST_F(Text, TextIsDrawnInTheCurrentColourOnly) {
    setfillstyle(1, 3);
    bar(0, 0, 60, 20);
    setcolor(12);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(2, 2, "Hi!");
    int ink = 0;
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 60; ++x) {
            // Gaps between the strokes must keep the bar's colour 3, since text paints no
            // background of its own.
            EXPECT_TRUE(pixel_at(x, y) == 3 || pixel_at(x, y) == 12);
            ink += pixel_at(x, y) == 12;
        }
    EXPECT_GT(ink, 10);
}

// Text near or beyond the edges is cut pixel by pixel and never wraps into another row.
TEST_F(Text, TextIsCutAtTheScreenEdge) {
    struct Case { int x, y, font, dir, size; };
    const Case cases[] = {{634, 100, DEFAULT_FONT, HORIZ_DIR, 1}, {-5, -3, DEFAULT_FONT, HORIZ_DIR, 2},
                          {630, 470, SMALL_FONT, HORIZ_DIR, 5}, {636, 460, DEFAULT_FONT, VERT_DIR, 1},
                          {-10, 0, DEFAULT_FONT, VERT_DIR, 2}, {INT_MAX - 3, INT_MAX - 3, DEFAULT_FONT, HORIZ_DIR, 10},
                          {INT_MIN, 200, SMALL_FONT, VERT_DIR, 10}};
    for (const Case& c : cases) {
        const std::set<Pixel> shown = drawn("WWWWWWWW", c.x, c.y, c.font, c.dir, c.size);
        const long long along = textwidth("WWWWWWWW"), across = textheight("W");
        // Measurements run along and across the text, so they swap for vertical text. Being long
        // long, they also keep c.x + w from overflowing when c.x is near INT_MAX.
        const long long w = c.dir == VERT_DIR ? across : along, h = c.dir == VERT_DIR ? along : across;
        for (auto [x, y] : shown)
            EXPECT_TRUE(x >= c.x && x < c.x + w && y >= c.y && y < c.y + h)
                << "pixel " << x << "," << y << " outside the text at " << c.x << "," << c.y;
    }
    // The box check above passes when nothing is drawn, so these two make sure a partly visible
    // text does appear: six columns remain on the screen in both.
    EXPECT_FALSE(drawn("WWWW", 634, 100, DEFAULT_FONT, HORIZ_DIR, 1).empty());
    EXPECT_FALSE(drawn("WWWW", -10, 0, DEFAULT_FONT, VERT_DIR, 2).empty());
}

// Cut at any edge, in either font and direction, the text shows exactly its part on the screen.
TEST_F(Text, TextCutAtTheEdgeShowsTheRestUnchanged) {
    struct Case { int font, dir, size; };
    const Case styles[] = {{DEFAULT_FONT, HORIZ_DIR, 1}, {DEFAULT_FONT, VERT_DIR, 2}, {SMALL_FONT, HORIZ_DIR, 5},
                           {SMALL_FONT, VERT_DIR, 7}, {DEFAULT_FONT, HORIZ_DIR, 3}};
    const Pixel places[] = {{-9, 50}, {610, 50}, {200, -5}, {200, 474}, {-13, -6}, {633, 470}};
    constexpr int kFree = 150;
    for (const Case& c : styles) {
        // Drawn well inside the screen, so this copy is complete: the longest bitmap case, five
        // characters at size 3, spans 120 pixels from 150.
        const std::set<Pixel> whole = drawn("Mg#0w", kFree, kFree, c.font, c.dir, c.size);
        for (Pixel p : places) {
            std::set<Pixel> expected;
            for (auto [x, y] : whole) {
                // Moves the pixel from the free spot to the tested place, then keeps it only if it
                // is on the screen. At x = 610, column 179 lands on 639 and stays, while 180 lands
                // on 640 and goes.
                const int sx = x - kFree + p.first, sy = y - kFree + p.second;
                if (sx >= 0 && sx < kScreenWidth && sy >= 0 && sy < kScreenHeight) expected.insert({sx, sy});
            }
            EXPECT_EQ(drawn("Mg#0w", p.first, p.second, c.font, c.dir, c.size), expected)
                << "font " << c.font << " dir " << c.dir << " size " << c.size << " at " << p.first << "," << p.second;
        }
    }
}

TEST_F(Text, AnyByteDrawsWithoutHarmAndSizesStayInRange) {
    std::string all;
    // Starts at 1 because a zero byte would end the string.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    // 7 is neither of the two named fonts, and -3, 0 and 99 lie outside the sizes in use.
    for (int font : {DEFAULT_FONT, SMALL_FONT, 7})
        for (int size : {-3, 0, 1, 4, 99}) {
            drawn(all.c_str(), 0, 0, font, HORIZ_DIR, size);
            EXPECT_GT(textwidth(all.c_str()), 0);
            EXPECT_LE(textheight(all.c_str()), 8 * kMaxTextSize);
        }
    // Too large a size counts as kMaxTextSize, and 0 counts as 1.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 99);
    EXPECT_EQ(textwidth("A"), 8 * kMaxTextSize);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    EXPECT_EQ(textwidth("A"), 8);
}

}  // namespace
}  // namespace armpanel
