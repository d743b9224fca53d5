/*
 * Checks saving a rectangle of the screen into a block and putting it back. Callers ask imagesize
 * for the byte count, own the buffer, fill it with getimage and hand it to putimage, and the tests
 * follow the same order. The layout inside a block is not examined; only its size bound and the
 * pixels that come back count. Expected pixels come from a formula or from a copy of the frame
 * taken beforehand.
 */
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/graphics.h"
#include "tests/platform/frame_fixture.h"

namespace armpanel {
namespace {

class Image : public FrameTest {
protected:
    // Every pixel of the screen a different mix of its coordinates.
    static void pattern() {
        // A step right adds 7 or 8 and a step down adds 3, modulo 16, so a block that lands one
        // pixel off does not match.
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, (x * 7 + y * 3 + x / 5) & 15);
    }
    // Must stay the same formula as in pattern, since tests use it to predict pixels after the
    // frame was reset. For (10, 10) it gives 102 & 15 = 6.
    static int pattern_at(int x, int y) { return (x * 7 + y * 3 + x / 5) & 15; }

    static std::vector<std::uint8_t> save(int x1, int y1, int x2, int y2) {
        std::vector<std::uint8_t> block(imagesize(x1, y1, x2, y2));
        getimage(x1, y1, x2, y2, block.data());
        return block;
    }
};

TEST_F(Image, GetimageWritesNoMoreThanImagesizeBytes) {
    pattern();
    const int rects[][4] = {{0, 0, 0, 0}, {10, 10, 46, 20}, {46, 20, 10, 10}, {0, 0, 639, 479}, {-7, -7, 8, 2}};
    for (auto& r : rects) {
        const unsigned size = imagesize(r[0], r[1], r[2], r[3]);
        // The 64 extra bytes hold a known value, so a write past the reported size is detected
        // without leaving the buffer.
        std::vector<std::uint8_t> block(size + 64, 0xA5);
        getimage(r[0], r[1], r[2], r[3], block.data());
        for (unsigned i = size; i < block.size(); ++i) ASSERT_EQ(block[i], 0xA5) << "overrun at " << i;
        // Allows half a byte per pixel, one spare column and less than 16 bytes beyond that. For
        // the 37 by 11 rectangle the limit is 16 + 38 * 11 / 2 = 225.
        EXPECT_LT(size, 16 + static_cast<unsigned>((std::abs(r[2] - r[0]) + 2) * (std::abs(r[3] - r[1]) + 1) / 2));
    }
}

TEST_F(Image, SavedBlockPutBackRestoresThePixels) {
    pattern();
    const std::vector<std::uint8_t> before = frame_copy();
    const auto block = save(101, 50, 137, 60);  // odd width
    setfillstyle(1, 0);
    bar(101, 50, 137, 60);
    putimage(101, 50, block.data(), COPY_PUT);
    EXPECT_EQ(frame_copy(), before);
}

TEST_F(Image, StackedBlocksRestoreInReverseOrder) {
    pattern();
    const std::vector<std::uint8_t> before = frame_copy();
    const auto under_first = save(200, 150, 420, 330);
    setfillstyle(1, 7);
    bar(200, 150, 417, 327);
    // Taken after the first bar was drawn, so this block holds colour 7. Putting it back last
    // would leave a 51 by 61 patch of that colour on the restored pattern.
    const auto under_second = save(250, 200, 300, 260);
    setfillstyle(1, 3);
    bar(250, 200, 300, 260);
    putimage(250, 200, under_second.data(), COPY_PUT);
    putimage(200, 150, under_first.data(), COPY_PUT);
    EXPECT_EQ(frame_copy(), before);
}

TEST_F(Image, PixelsOffTheScreenAreSavedAsZero) {
    pattern();
    const auto block = save(-3, -2, 4, 5);
    frame_reset();
    // The ground of 9 shows that the zeros saved for outside pixels are really written, not
    // skipped.
    setfillstyle(1, 9);
    bar(90, 90, 120, 120);
    putimage(100, 100, block.data(), COPY_PUT);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The block starts 3 columns left of the screen and 2 rows above it, so its pixel (3,
            // 2) is screen pixel (0, 0).
            const int sx = x - 3, sy = y - 2;
            const int expected = sx < 0 || sy < 0 ? 0 : pattern_at(sx, sy);
            EXPECT_EQ(pixel_at(100 + x, 100 + y), expected) << x << "," << y;
        }
    EXPECT_EQ(pixel_at(99, 100), 9);
    EXPECT_EQ(pixel_at(108, 100), 9);
}

TEST_F(Image, PutimageIsCutAtEveryEdge) {
    pattern();
    const auto block = save(10, 10, 29, 24);  // 20 x 15
    // Five columns before INT_MAX, the right edge of a 20-pixel block is beyond int, so the
    // position needs care before it is cut.
    const Pixel places[] = {{630, 100}, {-12, 100}, {300, 470}, {300, -9}, {-15, -10}, {625, 470},
                            {INT_MAX - 5, 0}, {INT_MIN, INT_MIN}, {700, 100}};
    for (Pixel p : places) {
        frame_reset();
        putimage(p.first, p.second, block.data(), COPY_PUT);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // Widened first because subtracting INT_MIN overflows int. With the block at x =
                // -12, screen column 0 shows block column 12.
                const long long bx = (long long)x - p.first, by = (long long)y - p.second;
                const bool inside = bx >= 0 && bx < 20 && by >= 0 && by < 15;
                ASSERT_EQ(pixel_at(x, y), inside ? pattern_at(10 + (int)bx, 10 + (int)by) : 0)
                    << "at " << x << "," << y << " for the block at " << p.first << "," << p.second;
            }
    }
}

TEST_F(Image, PutimageCombinesWithTheScreen) {
    // block pixel (i, j) = i, screen under it = j: all pairs of colours at once
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) putpixel(i, j, i);
    const auto block = save(0, 0, 15, 15);
    struct Case { int op; int (*f)(int screen, int block); };
    const Case cases[] = {{COPY_PUT, [](int, int b) { return b; }},
                          {XOR_PUT, [](int s, int b) { return s ^ b; }},
                          {OR_PUT, [](int s, int b) { return s | b; }},
                          {AND_PUT, [](int s, int b) { return s & b; }},
                          {NOT_PUT, [](int, int b) { return 15 - b; }}};
    for (const Case& c : cases) {
        // The previous operation changed these pixels, so the screen side of the pairs is painted
        // again.
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) putpixel(100 + i, 100 + j, j);
        putimage(100, 100, block.data(), c.op);
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ(pixel_at(100 + i, 100 + j), c.f(j, i)) << "op " << c.op << " screen " << j << " block " << i;
    }
}

// Blocks of every width's remainder, cut at the edges, saved at any column and put back at any
// other in every operation, against the same work done one pixel at a time.
TEST_F(Image, RandomBlocksPutInEveryOperationMatchPixelByPixel) {
    std::mt19937 random(15);
    std::uniform_int_distribution<int> x_at(-40, 660), y_at(-30, 500), side(1, 45), op_of(COPY_PUT, NOT_PUT + 1);
    for (int i = 0; i < 300; ++i) {
        for (int y = 0; y < kScreenHeight; y += 7)  // a fresh mix, so the screen under the block differs
            for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, static_cast<int>(random() & 15));
        // Separate declarators are evaluated from left to right, which keeps the order of random
        // draws fixed.
        const int x1 = x_at(random), y1 = y_at(random), w = side(random), h = side(random);
        const int px = x_at(random), py = y_at(random), op = op_of(random);  // NOT_PUT + 1: unknown, copies
        // The expected values come from this copy, because the block may be put back over the area
        // it was saved from.
        const std::vector<std::uint8_t> before = frame_copy();
        const auto block = save(x1, y1, x1 + w - 1, y1 + h - 1);
        putimage(px, py, block.data(), op);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const int bx = x - px, by = y - py, sx = x1 + bx, sy = y1 + by;
                const int screen = before[pixel_index(x, y)];
                int expected = screen;
                if (bx >= 0 && bx < w && by >= 0 && by < h) {
                    const bool shown = sx >= 0 && sx < kScreenWidth && sy >= 0 && sy < kScreenHeight;
                    const int b = shown ? before[pixel_index(sx, sy)] : 0;
                    // The last branch serves both COPY_PUT and the unknown operation.
                    expected = op == XOR_PUT ? screen ^ b : op == OR_PUT ? screen | b : op == AND_PUT ? screen & b
                             : op == NOT_PUT ? 15 - b : b;
                }
                ASSERT_EQ(pixel_at(x, y), expected) << "block " << x1 << "," << y1 << " " << w << "x" << h << " put at " << px
                                              << "," << py << " op " << op << ", pixel " << x << "," << y;
            }
    }
}

TEST_F(Image, HugeRectanglesAreRefusedRatherThanOverrun) {
    // The width would be 2^32 pixels; a size of 0 stands for the refusal.
    EXPECT_EQ(imagesize(INT_MIN, 0, INT_MAX, 0), 0u);
    std::uint8_t guard[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // getimage has to refuse on its own account, as it is given a pointer but no buffer size.
    getimage(INT_MIN, 0, INT_MAX, 0, guard);
    EXPECT_EQ(guard[0], 1);
    EXPECT_EQ(guard[7], 8);
}

}  // namespace
}  // namespace armpanel
