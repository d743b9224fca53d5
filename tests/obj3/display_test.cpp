// Seven-segment readouts: segment shapes, digits, centring, and redrawing only when needed.
#include <string>
#include <vector>

#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

constexpr int kFace = 7;
constexpr int kOn = 14;

struct Seg {
    int x1, y1, x2, y2;  // inside the 6 x 11 cell
};
// Top, upper right, lower right, bottom, lower left, upper left, middle.
const Seg kSeg[7] = {{1, 0, 4, 0}, {5, 1, 5, 4}, {5, 6, 5, 9}, {1, 10, 4, 10},
                     {0, 6, 0, 9}, {0, 1, 0, 4}, {1, 5, 4, 5}};
// Segments on for each digit.
const char* const kLit[10] = {"012345", "12", "01346", "01236", "1256",
                              "02356", "023456", "012", "0123456", "012356"};

class DisplayTest : public ToolkitTest {
protected:
    Display d;

    // The screens' three-digit readout, (172, 204)-(205, 225).
    void readout(int m, int c = 3, int g = 0) { d.SetShow(172, 204, 205, 225, 1, 0, 1, 0, 8, kFace, 15, m, c, g, kOn); }

    // The segment pixels of a cell at (x, y).
    static std::set<Pixel> segment(int x, int y, int s) {
        return rect(x + kSeg[s].x1, y + kSeg[s].y1, x + kSeg[s].x2, y + kSeg[s].y2);
    }

    // What the cells at these columns on row y read, '?' for a pattern that is no digit.
    static std::string read(const std::vector<int>& xs, int y, int colour = kOn) {
        std::string out;
        for (int x : xs) {
            std::string lit;
            for (int s = 0; s < 7; s++) {
                bool all = true, none = true;
                for (const Pixel& p : segment(x, y, s)) (pixel_at(p.first, p.second) == colour ? none : all) = false;
                if (all) lit += char('0' + s);
                else if (!none) lit += '!';
            }
            char digit = '?';
            for (int v = 0; v < 10; v++)
                if (lit == kLit[v]) digit = char('0' + v);
            out += digit;
        }
        return out;
    }
};

TEST_F(DisplayTest, EveryDigitLightsItsSegmentsAndNeverTheCellCorners) {
    for (int v = 0; v < 10; v++) {
        paint(1);
        Display one;
        one.Set(100, 100, 120, 130, 1, 0, 1, 0, 8, kFace, 15, v, 1, 0, kOn);
        one.Finestra::Show();
        // the one cell: x = (220 - 6) / 2 + 1 = 108, y = (230 - 11) / 2 + 1 = 110
        setfillstyle(1, 5);
        bar(108, 110, 113, 120);  // mark the cell so every write shows
        one.Show();
        std::set<Pixel> on;
        for (char s : std::string(kLit[v])) {
            const std::set<Pixel> seg = segment(108, 110, s - '0');
            on.insert(seg.begin(), seg.end());
        }
        std::set<Pixel> all;
        for (int s = 0; s < 7; s++) {
            const std::set<Pixel> seg = segment(108, 110, s);
            all.insert(seg.begin(), seg.end());
        }
        std::set<Pixel> off;
        for (const Pixel& p : all)
            if (!on.count(p)) off.insert(p);
        EXPECT_EQ(of_colour(kOn), on) << v;
        EXPECT_EQ(of_colour(kFace, 108, 110, 113, 120), off) << v;
        std::set<Pixel> untouched = rect(108, 110, 113, 120);
        for (const Pixel& p : all) untouched.erase(p);
        EXPECT_EQ(of_colour(5), untouched) << v;  // corners and the inside of the figure
    }
}

TEST_F(DisplayTest, DigitsKeepLeadingZerosAndDropHighDigits) {
    const struct {
        int m;
        const char* shown;
    } cases[] = {{0, "000"}, {7, "007"}, {255, "255"}, {1234, "234"}, {-45, "045"}};
    for (const auto& c : cases) {
        readout(c.m);
        EXPECT_EQ(read({178, 186, 194}, 210), c.shown) << c.m;
    }
}

TEST_F(DisplayTest, RowOfCellsIsCentredInTheFrame) {
    const struct {
        int c, g;
        std::vector<int> xs;
    } cases[] = {{3, 0, {178, 186, 194}}, {2, 1, {181, 191}}, {1, 0, {186}}, {4, 0, {174, 182, 190, 198}}};
    for (const auto& c : cases) {
        paint(1);
        readout(8888, c.c, c.g);
        std::set<Pixel> expected;
        for (int x : c.xs)
            for (int s = 0; s < 7; s++) {
                const std::set<Pixel> seg = segment(x, 210, s);
                expected.insert(seg.begin(), seg.end());
            }
        EXPECT_EQ(of_colour(kOn), expected) << c.c << " digits, g " << c.g;
    }
}

TEST_F(DisplayTest, EightToOneRepaintsTheOtherSegmentsInTheFace) {
    readout(888);
    d.Aggiorna(111);
    EXPECT_EQ(read({178, 186, 194}, 210), "111");
    EXPECT_EQ(of_colour(kOn).size(), 3u * 8u);  // segments 1 and 2 of each cell, four pixels each
}

TEST_F(DisplayTest, RedrawsOnlyOnAChangeOfValueOrAfterSetCancellaOrSetColor) {
    readout(42);
    EXPECT_EQ(d.sta, 1);
    EXPECT_TRUE(draws_nothing([&] { d.Aggiorna(42); }));

    // a new value redraws the digits and leaves the frame alone
    putpixel(172, 204, 5);
    d.Aggiorna(43);
    EXPECT_EQ(read({178, 186, 194}, 210), "043");
    EXPECT_EQ(pixel_at(172, 204), 5);

    d.Set(172, 204, 205, 225, 1, 0, 1, 0, 8, kFace, 15, 43, 3, 0, kOn);
    EXPECT_EQ(d.sta, 0);
    EXPECT_FALSE(draws_nothing([&] { d.Aggiorna(43); }));

    d.Cancella();
    EXPECT_EQ(d.sta, 0);
    EXPECT_EQ(d.m, 43);
    EXPECT_TRUE(of_colour(kOn).empty());
    d.Aggiorna(43);
    EXPECT_EQ(read({178, 186, 194}, 210), "043");

    const Frame before = frame_copy();
    EXPECT_TRUE(draws_nothing([&] { d.SetColor(kOn); }));
    EXPECT_TRUE(draws_nothing([&] { d.Aggiorna(43); }));
    d.SetColor(12);
    EXPECT_EQ(d.sta, 0);
    EXPECT_EQ(frame_copy(), before);
    d.Aggiorna(43);
    EXPECT_TRUE(of_colour(kOn).empty());
    EXPECT_EQ(read({178, 186, 194}, 210, 12), "043");
}

}  // namespace
}  // namespace armpanel
