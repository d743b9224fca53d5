/*
 * Exercises pixels, lines, rectangles, bars and filled ellipses on a 640 by 480 frame, then reads
 * the frame back as a set of lit positions, as rows of characters or pixel by pixel. Lines are
 * judged by small pictures, by geometric properties and by reference_line, a slow calculation made
 * without calling line. The frame keeps what was drawn, so loops that compare whole frames reset
 * it before each drawing. A reset also restores drawing colour 15, which is why several line tests
 * set no colour.
 */
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

#include "platform/graphics.h"
#include "tests/platform/frame_fixture.h"

namespace armpanel {
namespace {

class Draw : public FrameTest {};

TEST_F(Draw, PutpixelAndGetpixelKeepFourBitsAndIgnoreTheOutside) {
    putpixel(3, 4, 0x1C);
    EXPECT_EQ(getpixel(3, 4), 12);
    // One step past each edge, then the ends of int. With rows stored one after another, an index
    // worked out without a range check would turn (640, 0) into (0, 1).
    for (Pixel p : {Pixel{-1, 0}, Pixel{640, 0}, Pixel{0, -1}, Pixel{0, 480}, Pixel{INT_MIN, INT_MAX}}) {
        putpixel(p.first, p.second, 9);
        EXPECT_EQ(getpixel(p.first, p.second), 0);
    }
    // Catches an outside write that landed somewhere else on the screen, which reading back the
    // same outside point would not show.
    EXPECT_EQ(lit(), (std::set<Pixel>{{3, 4}}));
}

// The row rises by 2 over 6 columns, so the ideal offsets are 0, 0.33, 0.67, 1, 1.33, 1.67 and 2,
// which round to 0, 0, 1, 1, 1, 2, 2.
TEST_F(Draw, ShallowLineTakesTheNearestRowOnEachColumn) {
    setcolor(14);
    line(10, 10, 16, 12);
    EXPECT_EQ(art(10, 10, 16, 12), (std::vector<std::string>{"EE.....", "..EEE..", ".....EE"}));
}

// Every octant, the diagonals and the axes, walked both ways.
TEST_F(Draw, LinesJoinBothEndsOnePixelPerStepInEveryDirection) {
    const Pixel deltas[] = {{30, 7}, {7, 30}, {-7, 30}, {-30, 7}, {-30, -7}, {-7, -30}, {7, -30}, {30, -7},
                            {9, 9},  {-9, 9}, {0, 12},  {12, 0},  {0, -12}, {-12, 0}, {0, 0},   {5, -4}};
    for (Pixel d : deltas) {
        SCOPED_TRACE(testing::Message() << "delta " << d.first << "," << d.second);
        const int x1 = 320, y1 = 240, x2 = x1 + d.first, y2 = y1 + d.second;
        frame_reset();
        line(x1, y1, x2, y2);
        const std::set<Pixel> forward = lit();
        frame_reset();
        line(x2, y2, x1, y1);
        EXPECT_EQ(lit(), forward) << "direction matters";

        // The longer side sets the number of steps: delta (7, 30) gives 31 pixels, and the zero
        // delta gives a single one.
        const int major = std::max(std::abs(d.first), std::abs(d.second));
        EXPECT_EQ(static_cast<int>(forward.size()), major + 1);
        EXPECT_TRUE(forward.count({x1, y1}) && forward.count({x2, y2}));
        const bool steep = std::abs(d.second) > std::abs(d.first);
        std::set<int> steps;
        for (auto [x, y] : forward) {
            const double along = steep ? y - y1 : x - x1;
            const double across = steep ? x - x1 : y - y1;
            // For delta (7, 30), 10 rows along gives 10 * 7 / 30 = 2.33 columns across, so column
            // 2 passes and column 3 does not. A zero-length line is handled apart because it would
            // divide 0 by 0.
            const double ideal = major == 0 ? 0 : along * (steep ? d.first : d.second) / (steep ? d.second : d.first);
            EXPECT_LE(std::abs(across - ideal), 0.5) << x << "," << y;
            steps.insert(static_cast<int>(along));
        }
        // As many distinct steps as pixels means that no step holds two pixels and none is
        // skipped.
        EXPECT_EQ(static_cast<int>(steps.size()), major + 1) << "one pixel per step";
    }
}

TEST_F(Draw, LinesFromFarAwayShowTheirVisiblePartExactly) {
    struct Case { int x1, y1, x2, y2; bool steep; int visible; };
    // The differences reach 4,000,000,000 and more, beyond int. The last line is an exact
    // diagonal, so it leaves through the bottom after 480 of the 640 columns.
    const Case cases[] = {{-2'000'000'000, 40, 2'000'000'000, 440, false, kScreenWidth},
                          {300, -2'000'000'000, 340, 2'000'000'000, true, kScreenHeight},
                          {INT_MIN, INT_MIN, INT_MAX, INT_MAX, false, kScreenHeight}};
    for (const Case& c : cases) {
        frame_reset();
        line(c.x1, c.y1, c.x2, c.y2);
        std::map<int, int> across;  // one pixel per visible step along the major axis
        // emplace reports false when the step already has a pixel, so a doubled pixel fails here.
        for (auto [x, y] : lit()) EXPECT_TRUE(across.emplace(c.steep ? y : x, c.steep ? x : y).second);
        EXPECT_EQ(static_cast<int>(across.size()), c.visible);
        for (auto [along, a] : across) {
            // The casts come before the subtraction, which would overflow in int. In the first
            // case column 0 gives t = 0.5 and an ideal row of 40 + 0.5 * 400 = 240.
            const long double t = c.steep ? (along - (long double)c.y1) / ((long double)c.y2 - c.y1)
                                          : (along - (long double)c.x1) / ((long double)c.x2 - c.x1);
            const long double ideal = c.steep ? c.x1 + t * ((long double)c.x2 - c.x1) : c.y1 + t * ((long double)c.y2 - c.y1);
            EXPECT_LE(std::fabs(a - ideal), 0.5L) << along;
        }
    }
}

// The nearest pixel on every step along the major axis, ties towards the end with the larger
// major coordinate, worked out on its own for each step: what every line must draw.
std::set<Pixel> reference_line(long long x1, long long y1, long long x2, long long y2) {
    // Equal differences count as not steep, so an exact diagonal is stepped along x.
    const bool steep = std::llabs(y2 - y1) > std::llabs(x2 - x1);
    long long a1 = steep ? y1 : x1, b1 = steep ? x1 : y1, a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
    // Ordering the ends by the major coordinate makes both directions of a line give the same
    // pixels, ties included.
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    std::set<Pixel> out;
    const long long size = steep ? kScreenHeight : kScreenWidth;
    // Only steps on the screen are visited, so a line billions of pixels long costs at most 640
    // rounds.
    for (long long a = std::max(a1, 0LL); a <= std::min(a2, size - 1); ++a) {
        long long b = b1;
        if (a2 != a1) {  // b1 + (a - a1) (b2 - b1) / (a2 - a1), rounded half away from b1
            // One factor can pass 2^31 and the other come close to 2^32, so twice the product can
            // reach about 2^64, too much for long long.
            const __int128 num = static_cast<__int128>(a - a1) * std::llabs(b2 - b1);
            const __int128 den = a2 - a1;
            // Adding half the divisor rounds to nearest, with halves going up. From (0, 0) to (2,
            // 1), step 1 has num 1 and den 2, so the offset is (2 + 2) / 4 = 1.
            const auto offset = static_cast<long long>((2 * num + den) / (2 * den));
            // The sign is applied after rounding, so a half also moves away from b1 on a falling
            // line: (0, 0) to (2, -1) gives -1 at step 1.
            b = b2 >= b1 ? b1 + offset : b1 - offset;
        }
        const long long x = steep ? b : a, y = steep ? a : b;
        // The loop bounds only the major axis; the minor coordinate can still be off the screen.
        if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) out.insert({int(x), int(y)});
    }
    return out;
}

// Random end points near the screen (so lines leave it at every edge) and far beyond it.
TEST_F(Draw, LinesMatchTheNearestPixelReferenceForRandomEndPoints) {
    std::mt19937 random(15);
    std::uniform_int_distribution<int> near_x(-200, 840), near_y(-200, 680), far(INT_MIN, INT_MAX), pick(0, 3);
    for (int i = 0; i < 1500; ++i) {
        // Each coordinate is drawn separately, with one chance in four of coming from the whole
        // int range, so one end can be near in x and far away in y.
        auto end = [&](bool x_axis) { return pick(random) == 0 ? far(random) : x_axis ? near_x(random) : near_y(random); };
        const int x1 = end(true), y1 = end(false), x2 = end(true), y2 = end(false);
        frame_reset();
        line(x1, y1, x2, y2);
        ASSERT_EQ(lit(), reference_line(x1, y1, x2, y2)) << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

// Clipped lines along and across the edges never spill into a neighbouring row.
TEST_F(Draw, LinesAreCutAtEveryEdge) {
    struct Case { int x1, y1, x2, y2; std::set<Pixel> expected; };
    auto row = [](int y, int a, int b) { std::set<Pixel> s; for (int x = a; x <= b; ++x) s.insert({x, y}); return s; };
    auto col = [](int x, int a, int b) { std::set<Pixel> s; for (int y = a; y <= b; ++y) s.insert({x, y}); return s; };
    // The line from (-3, 3) to (3, -3) touches the screen only at the corner pixel, and the last
    // one spans all the rows but stays at negative x, so it lights nothing.
    const Case cases[] = {{-10, 0, 700, 0, row(0, 0, 639)},
                          {630, 479, 900, 479, row(479, 630, 639)},
                          {639, -5, 639, 500, col(639, 0, 479)},
                          {0, 470, 0, INT_MAX, col(0, 470, 479)},
                          {636, 5, 645, 14, {{636, 5}, {637, 6}, {638, 7}, {639, 8}}},
                          {-3, 3, 3, -3, {{0, 0}}},
                          {-100, -100, -1, 700, {}}};
    for (const Case& c : cases) {
        frame_reset();
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(lit(), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(Draw, RectangleIsFourLinesWithBothCorners) {
    setcolor(2);
    rectangle(20, 15, 10, 10);  // corners in any order
    // The window is one pixel larger than the rectangle on each side, so a spill outwards shows as
    // well as a filled inside.
    EXPECT_EQ(art(9, 9, 21, 16), (std::vector<std::string>{".............", ".22222222222.", ".2.........2.", ".2.........2.",
                                                            ".2.........2.", ".2.........2.", ".22222222222.", "............."}));
}

TEST_F(Draw, BarFillsBothCornersInAnyOrderWithoutOutline) {
    const Pixel corners[][2] = {{{5, 3}, {8, 6}}, {{8, 6}, {5, 3}}, {{5, 6}, {8, 3}}, {{8, 3}, {5, 6}}};
    std::set<Pixel> expected;
    for (int y = 3; y <= 6; ++y)
        for (int x = 5; x <= 8; ++x) expected.insert({x, y});
    for (auto& c : corners) {
        frame_reset();
        setcolor(4);  // the drawing colour plays no part
        setfillstyle(1, 9);
        bar(c[0].first, c[0].second, c[1].first, c[1].second);
        EXPECT_EQ(lit(), expected);
        EXPECT_EQ(pixel_at(5, 3), 9);
        EXPECT_EQ(pixel_at(8, 6), 9);
    }
}

TEST_F(Draw, BarPatternZeroPaintsColourZeroOthersSolid) {
    struct Case { int pattern, expected; };
    for (Case c : {Case{0, 0}, Case{1, 11}, Case{2, 11}, Case{12, 11}}) {
        // The ground of colour 6 tells painting with colour 0 from not painting at all, and it
        // wipes out the bar of the previous round.
        setfillstyle(1, 6);
        bar(0, 0, 9, 9);
        setfillstyle(c.pattern, 11);
        bar(2, 2, 4, 4);
        EXPECT_EQ(pixel_at(3, 3), c.expected) << "pattern " << c.pattern;
        EXPECT_EQ(pixel_at(5, 5), 6);
    }
}

TEST_F(Draw, BarIsCutAtTheScreenEdge) {
    setfillstyle(1, 7);
    bar(630, 470, 700, 10'000);
    bar(-5, -5, 2, 1);
    std::set<Pixel> expected;
    for (int y = 470; y < 480; ++y)
        for (int x = 630; x < 640; ++x) expected.insert({x, y});
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 2; ++x) expected.insert({x, y});
    EXPECT_EQ(lit(), expected);
    // The width of this bar does not fit in int, so the corners have to be cut to the screen
    // before any size is computed.
    bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(lit().size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
}

// The lamp of the screens: radius 4, black rim, light red face.
TEST_F(Draw, FillellipseOfRadiusFourIsARoundDiscWithAOnePixelRim) {
    // On a cleared frame a rim of colour 0 could not be seen. The ground of 15 makes it stand out
    // as dots.
    setfillstyle(1, 15);
    bar(0, 0, 20, 20);
    setcolor(0);
    setfillstyle(1, 12);
    fillellipse(10, 10, 4, 4);
    EXPECT_EQ(art(5, 5, 15, 15), (std::vector<std::string>{"FFFFFFFFFFF",
                                                            "FFF.....FFF",
                                                            "FF.CCCCC.FF",
                                                            "F.CCCCCCC.F",
                                                            "F.CCCCCCC.F",
                                                            "F.CCCCCCC.F",
                                                            "F.CCCCCCC.F",
                                                            "F.CCCCCCC.F",
                                                            "FF.CCCCC.FF",
                                                            "FFF.....FFF",
                                                            "FFFFFFFFFFF"}));
}

TEST_F(Draw, FillellipseIsSymmetricAndClosedByItsOutline) {
    // Zero radii shrink the shape to a point or a line that is all rim, and negative radii count
    // by their absolute value.
    const Pixel radii[] = {{0, 0}, {1, 1}, {2, 2}, {6, 3}, {3, 7}, {10, 10}, {0, 5}, {5, 0}, {-4, -4}};
    for (Pixel r : radii) {
        SCOPED_TRACE(testing::Message() << "radii " << r.first << "," << r.second);
        frame_reset();
        setcolor(1);
        setfillstyle(1, 2);
        fillellipse(100, 100, r.first, r.second);
        const int rx = std::abs(r.first), ry = std::abs(r.second);
        for (auto [x, y] : lit()) {
            const int dx = x - 100, dy = y - 100;
            EXPECT_LE(std::abs(dx), rx);
            EXPECT_LE(std::abs(dy), ry);
            for (Pixel m : {Pixel{100 - dx, y}, Pixel{x, 100 - dy}, Pixel{100 - dx, 100 - dy}})
                EXPECT_EQ(pixel_at(m.first, m.second), pixel_at(x, y)) << x << "," << y;
            if (pixel_at(x, y) == 2) {  // the face never touches the outside
                for (Pixel n : {Pixel{x - 1, y}, Pixel{x + 1, y}, Pixel{x, y - 1}, Pixel{x, y + 1}})
                    EXPECT_NE(pixel_at(n.first, n.second), 0) << x << "," << y;
            }
        }
        // The loop above only limits the extent; these two show that the rim really reaches the
        // full radius on both axes.
        EXPECT_EQ(pixel_at(100 + rx, 100), 1);
        EXPECT_EQ(pixel_at(100, 100 + ry), 1);
    }
}

TEST_F(Draw, FillellipseIsCutAtTheEdgeAndSurvivesHugeRadii) {
    setcolor(1);
    setfillstyle(1, 2);
    fillellipse(0, 479, 6, 6);
    for (auto [x, y] : lit()) {
        EXPECT_LE(x, 6);
        EXPECT_GE(y, 473);
    }
    // The rim lies about two billion pixels away, so the whole screen is face. The squares of
    // these radii are near 2^62, and a product of two such squares does not fit in 64 bits.
    fillellipse(320, 240, INT_MAX, INT_MAX);
    EXPECT_EQ(pixel_at(0, 0), 2);
    EXPECT_EQ(pixel_at(639, 479), 2);
    frame_reset();
    // Subtracting the radius from this centre would pass below INT_MIN.
    fillellipse(INT_MIN, INT_MIN, 100, 100);
    EXPECT_TRUE(lit().empty());
    // Only the widest row of this one reaches the screen, and there it is all rim.
    setcolor(1);
    // The left tip falls exactly on x = 0 in row 240. One row up or down, the ideal edge starts
    // some 57 million pixels further right.
    fillellipse(1'000'000'000, 240, 1'000'000'000, 3);
    const std::set<Pixel> shown = lit();
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(kScreenWidth));
    for (auto [x, y] : shown) EXPECT_TRUE(y == 240 && pixel_at(x, y) == 1) << x << "," << y;
}

}  // namespace
}  // namespace armpanel
