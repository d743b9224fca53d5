// BMP pictures: loading by fixed offsets, padded bottom-up rows, the four orientations.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

// Builds small 4-bit BMP files from text grids, loads them with Carica and compares what Show puts
// on the screen with the expected grid. Bmp makes the bytes, load passes them through a
// short-lived file, and art reads the drawn pixels back as hex digits. Most drawing tests first
// paint the screen in kGround, so that counting the pixels still in that colour reveals anything
// drawn outside the picture. Pictures obtained from load are freed in TearDown, after the test
// body has finished with them.
constexpr int kPixelStart = 118;  // header, information header and colour table
constexpr int kGround = 15;  // no picture below uses it

using Grid = std::vector<std::string>;  // picture rows top to bottom, one hex digit per pixel

// A 4-bit BMP of the grid: rows bottom-up, padded to a multiple of 8 pixels with `pad`.
std::vector<unsigned char> Bmp(const Grid& rows, int pad = 0xE) {
    const int l = static_cast<int>(rows.empty() ? 0 : rows[0].size());
    const int a = static_cast<int>(rows.size());
    // Rounds the width up to a multiple of 8: 21 gives 28 / 8 = 3, then 24 pixels, or 12 bytes a
    // row.
    const int r = (l + 7) / 8 * 8;
    // 118 is 14 + 40 + 16 colours of 4 bytes; the colour table stays zero.
    std::vector<unsigned char> f(kPixelStart, 0);
    f[0] = 'B';
    f[1] = 'M';
    // Only the low byte of the four-byte width, and of the height at 22, is filled in, so a grid
    // may be at most 255 pixels each way.
    f[18] = static_cast<unsigned char>(l);
    f[22] = static_cast<unsigned char>(a);
    f[26] = 1;
    f[28] = 4;
    for (int k = a - 1; k >= 0; k--)
        for (int p = 0; p < r; p += 2) {
            // Each byte holds two pixels, the left one in the high half. With an odd width the
            // last picture pixel shares its byte with a padding value.
            auto value = [&](int q) { return q < l ? std::stoi(rows[static_cast<std::size_t>(k)].substr(static_cast<std::size_t>(q), 1), nullptr, 16) : pad; };
            f.push_back(static_cast<unsigned char>(value(p) << 4 | value(p + 1)));
        }
    return f;
}

class ImageTest : public ToolkitTest {
protected:
    std::vector<Image> loaded;

    void TearDown() override {
        // A load that failed leaves n null, which delete[] accepts.
        for (Image& i : loaded) delete[] i.n;  // pictures live for the program; tests give them back
        ToolkitTest::TearDown();
    }

    Image load(const std::vector<unsigned char>& bytes) {
        // short enough for the picture's name field, unique among tests running side by side
        char name_buf[kImageNameCapacity + 1];
        // The name has 1 + 8 + 4 = 13 characters, below the 19 that Carica keeps; a path in the
        // temporary folder could be longer.
        std::snprintf(name_buf, sizeof name_buf, "p%08x.bmp", static_cast<unsigned>(std::random_device{}()));
        const std::string name = name_buf;
        std::FILE* f = std::fopen(name.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        Image i;
        i.Carica(name.c_str());
        std::remove(name.c_str());
        loaded.push_back(i);
        return i;
    }
};

TEST_F(ImageTest, RowsArePaddedToEightPixelsAndThePaddingIsNotDrawn) {
    const struct {
        int l, a, bytes;
    } cases[] = {{21, 21, 21 * 12}, {16, 16, 128}, {1, 3, 12}, {9, 2, 16}};
    for (const auto& c : cases) {
        Grid g;
        for (int y = 0; y < c.a; y++) {
            std::string row;
            // Values stop at D, so neither the padding E nor the ground 15 can be mistaken for a
            // picture pixel.
            for (int x = 0; x < c.l; x++) row += "0123456789ABCD"[(x + 2 * y) % 14];
            g.push_back(row);
        }
        const std::vector<unsigned char> file = Bmp(g);
        ASSERT_EQ(static_cast<int>(file.size()), kPixelStart + c.bytes);
        Image i = load(file);
        EXPECT_EQ(i.l, c.l);
        EXPECT_EQ(i.a, c.a);
        paint(kGround);
        i.Show(10, 20, 0, Identity());
        EXPECT_EQ(art(10, 20, 10 + c.l - 1, 20 + c.a - 1), g) << c.l << " x " << c.a;
        // nothing else drawn, the padding (value E) included
        EXPECT_EQ(count(kGround), kScreenWidth * kScreenHeight - c.l * c.a);
    }
}

TEST_F(ImageTest, FourOrientations) {
    const Grid picture = {"123", "456"};
    // di counts quarter turns clockwise: with 1 the left column, read upwards as 41, becomes the
    // top row. Odd turns swap width and height, and the given point stays the top left corner of
    // what is drawn.
    const struct {
        int di;
        Grid drawn;
    } cases[] = {
        {0, {"123", "456"}},
        {1, {"41", "52", "63"}},
        {2, {"654", "321"}},
        {3, {"36", "25", "14"}},
    };
    Image i = load(Bmp(picture));
    for (const auto& c : cases) {
        paint(kGround);
        i.Show(30, 40, c.di, Identity());
        const int w = static_cast<int>(c.drawn[0].size()), h = static_cast<int>(c.drawn.size());
        EXPECT_EQ(art(30, 40, 30 + w - 1, 40 + h - 1), c.drawn) << "di " << c.di;
        EXPECT_EQ(count(kGround), kScreenWidth * kScreenHeight - 6) << "di " << c.di;
    }
    for (int di : {4, -1}) {
        paint(kGround);
        EXPECT_TRUE(draws_nothing([&] { i.Show(30, 40, di, Identity()); })) << "di " << di;
    }
}

// Drawn across any edge, a picture shows exactly the part of itself that is on the screen.
TEST_F(ImageTest, PictureCutAtTheEdgeShowsTheRestUnchanged) {
    Grid g;
    for (int y = 0; y < 13; y++) {
        std::string row;
        for (int x = 0; x < 21; x++) row += "0123456789ABCD"[(x * 5 + y * 3) % 14];
        g.push_back(row);
    }
    Image i = load(Bmp(g));
    constexpr int kFree = 200;  // where the whole picture fits
    const Pixel places[] = {{-7, 100}, {630, 100}, {300, -5}, {300, 470}, {-20, -12}, {628, 471}, {-30, 100}, {640, 0}};
    for (int di = 0; di < 4; di++) {
        paint(kGround);
        i.Show(kFree, kFree, di, Identity());
        const Frame whole = frame_copy();
        for (Pixel p : places) {
            paint(kGround);
            i.Show(p.first, p.second, di, Identity());
            for (int y = 0; y < kScreenHeight; y++)
                for (int x = 0; x < kScreenWidth; x++) {
                    // Finds the same picture pixel in the uncut drawing: at place (-7, 100) screen
                    // column 0 gives wx = 207, the picture's column 7. At (640, 0) it gives -440,
                    // outside the frame, hence the range check before indexing.
                    const int wx = x - p.first + kFree, wy = y - p.second + kFree;
                    const bool inside = wx >= 0 && wx < kScreenWidth && wy >= 0 && wy < kScreenHeight;
                    ASSERT_EQ(pixel_at(x, y), inside ? whole[pixel_index(wx, wy)] : kGround)
                        << "di " << di << " at " << p.first << "," << p.second << ", pixel " << x << "," << y;
                }
        }
    }
}

TEST_F(ImageTest, PixelValuesGoThroughThePalette) {
    Image i = load(Bmp({"0123456789ABCDEF"}));
    i.Show(0, 0, 0, PictureMap());
    // The map exchanges bits 1 and 4 of a value, so 1 is drawn as 4, 3 as 6 and 9 as C, while 5
    // and A stay.
    EXPECT_EQ(art(0, 0, 15, 0), Grid{"042615378CAE9DBF"});
}

TEST_F(ImageTest, CarriageReturnAndEndOfTextBytesArePixels) {
    // Reading in text mode could drop or convert the line end bytes, or stop at 0x1A, and so shift
    // or lose pixels.
    std::vector<unsigned char> file = Bmp({"00000000"});
    file[kPixelStart] = 0x0D;
    file[kPixelStart + 1] = 0x1A;
    file[kPixelStart + 2] = 0x0A;
    file[kPixelStart + 3] = 0x0D;
    Image i = load(file);
    i.Show(0, 0, 0, Identity());
    EXPECT_EQ(art(0, 0, 7, 0), Grid{"0D1A0A0D"});
}

TEST_F(ImageTest, MissingBytesReadAsFF) {
    std::vector<unsigned char> file = Bmp({"1111", "2222"});  // bottom row first: 22 22 EE EE, 11 11 EE EE
    // Five bytes keep the whole bottom row and the first byte of the top row, so the top row shows
    // 1, 1 and then two F.
    file.resize(kPixelStart + 5);
    Image i = load(file);
    ASSERT_NE(i.n, nullptr);
    i.Show(0, 0, 0, Identity());
    EXPECT_EQ(art(0, 0, 3, 1), (Grid{"11FF", "2222"}));

    Image header_cut = load(std::vector<unsigned char>(20, 0));  // shorter than its header: no picture
    EXPECT_EQ(header_cut.n, nullptr);
    EXPECT_EQ(header_cut.a, 0);
}

TEST_F(ImageTest, UnreadableFileLeavesThePictureEmpty) {
    Mouse m;
    m.Attiva();
    m.AC();
    Image i;
    i.Carica(temp_path("no-such-picture.bmp").c_str());
    EXPECT_EQ(i.n, nullptr);
    EXPECT_TRUE(draws_nothing([&] { i.Show(0, 0, 0, Identity()); }));
    // Neither the failed load nor drawing the empty picture may leave the cursor hidden.
    EXPECT_TRUE(mouse_cursor().visible);
}

TEST_F(ImageTest, NameIsCutToNineteenCharacters) {
    Image i;
    i.Carica("abcdefghijklmnopqrstuvwxyz.bmp");
    EXPECT_STREQ(i.ti, "abcdefghijklmnopqrs");
    EXPECT_EQ(i.n, nullptr);
}

}  // namespace
}  // namespace armpanel
