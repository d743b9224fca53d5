// The pictures and backgrounds in assets/: what armpanel-art makes, readable as the program reads
// them, and clear of every widget they lie under.
#include <gif_lib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "screens/layout.h"
#include "screens/screens.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

// The order matters: entries 0 to 10 are the bitmaps and are walked by index, with the literal
// bound 11, while the two GIF backgrounds stay last. A picture added among the bitmaps moves that
// bound, and also the mapping to frec and rr used in the button test.
const char* const kAssetFiles[] = {"frecsin.bmp", "frecdes.bmp", "r1.bmp", "r2.bmp", "r3.bmp",
                                   "r4.bmp", "r5.bmp", "r6.bmp", "r7.bmp", "r8.bmp", "r9.bmp",
                                   "pannell2.gif", "edit2.gif"};

// Backgrounds joins this path to a file name after InAssets has already moved into the folder, so
// ARMPANEL_SOURCE_DIR has to be absolute; a relative one would be resolved from inside assets.
const fs::path kAssets = fs::path(ARMPANEL_SOURCE_DIR) / "assets";

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they compare or index.
std::vector<unsigned char> bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs from the assets folder, as the program runs from its working folder.
class InAssets : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Saved before the move, because TearDown needs it to put the process-wide working folder
        // back for the tests that follow.
        previous_ = fs::current_path();
        fs::current_path(kAssets);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the base class tears down in the folder it was
        // set up in.
        fs::current_path(previous_);
        HeadlessTest::TearDown();
    }

private:
    fs::path previous_;
};

TEST(Art, CommittedAssetsAreExactlyWhatTheGeneratorMakes) {
    const ScratchFolder scratch("art");
    const fs::path& out = scratch.path();
    const std::string tool = std::string(ARMPANEL_BINARY_DIR) + "/armpanel-art";
    ASSERT_EQ(std::system((tool + " " + out.string()).c_str()), 0) << tool;
    for (const char* name : kAssetFiles) {
        const auto made = bytes_of(out / name);
        // Without this, a picture missing from both folders would pass, as two empty vectors
        // compare equal.
        ASSERT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == bytes_of(kAssets / name))
            << name << " differs from what armpanel-art makes; run armpanel-art assets";
    }
}

TEST(Art, PicturesAreStandardSixteenColourBmpFiles) {
    // Reads four bytes lowest first, as BMP stores its numbers: 76 00 00 00 in hex gives 118. A
    // colour entry is stored blue, green, red, zero, so red's 00 00 FF 00 reads as 0xFF0000.
    auto u32 = [](const std::vector<unsigned char>& b, std::size_t at) {
        return unsigned{b[at]} | unsigned{b[at + 1]} << 8 | unsigned{b[at + 2]} << 16 | unsigned{b[at + 3]} << 24;
    };
    for (int i = 0; i < 11; i++) {
        const auto b = bytes_of(kAssets / kAssetFiles[i]);
        // 118 is the 14-byte file header, the 40-byte info header and 16 colours of 4 bytes. The
        // assertion stops the test here on a shorter file, since the fixed offsets below would
        // read past its end.
        ASSERT_GE(b.size(), 118u) << kAssetFiles[i];
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(u32(b, 2), b.size()) << kAssetFiles[i];
        EXPECT_EQ(u32(b, 10), 118u) << "pixel data offset";
        EXPECT_EQ(u32(b, 14), 40u) << "info header size";
        EXPECT_EQ(b[28], 4) << "bits per pixel";
        EXPECT_EQ(u32(b, 30), 0u) << "compression";
        // Light grey is entry 7 and red entry 9 of the standard BMP colour order (blue, green, red).
        EXPECT_EQ(u32(b, 54 + 4 * 7), 0xC0C0C0u);
        EXPECT_EQ(u32(b, 54 + 4 * 9), 0xFF0000u);
        const unsigned w = u32(b, 18), h = u32(b, 22);
        // Each row of 4-bit pixels is padded to a multiple of four bytes. For a width of 17 that
        // is 68 bits, (68 + 31) / 32 = 3 words, so 12 bytes a row.
        EXPECT_EQ(b.size(), 118 + h * ((w * 4 + 31) / 32 * 4)) << kAssetFiles[i];
    }
}

// Each picture on a control-screen button as Disegna draws it: all of it on the face, its edges
// in the face colour, a symbol in the middle, and no two the same.
TEST_F(InAssets, PicturesSitCentredOnTheButtonFace) {
    CaricaBmp();
    Palette pul, bmp;
    pul.Set(0, 15, 7, 8, 15, 0, 1, 1, 0, 8, 7, 15, 0, 15, 1, 1);
    bmp.Set(0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15);
    // All eleven pictures are drawn on this same rectangle, which makes their faces equal in size
    // and comparable pixel by pixel.
    const ScreenRect r = control_arrow(0);
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < 11; i++) {
        const Image& im = i < 2 ? frec[i] : rr[i - 2];
        ASSERT_NE(im.n, nullptr) << kAssetFiles[i];
        EXPECT_LE(im.l, 17) << kAssetFiles[i];
        EXPECT_LE(im.a, 17) << kAssetFiles[i];
        PulGraf b;
        b.SetShow(r.x1, r.y1, r.x2, r.y2, 1, 0, 1, 1, 0, 0, pul, bmp, im);
        std::vector<int> face;
        // The two outermost pixels on each side are left out, so the button's own border counts
        // neither as face nor as symbol.
        for (int y = r.y1 + 2; y <= r.y2 - 2; y++)
            for (int x = r.x1 + 2; x <= r.x2 - 2; x++) {
                face.push_back(pixel_at(x, y));
                const bool edge = x == r.x1 + 2 || x == r.x2 - 2 || y == r.y1 + 2 || y == r.y2 - 2;
                if (edge) {
                    EXPECT_EQ(pixel_at(x, y), 7) << kAssetFiles[i] << " at " << x << "," << y;
                }
            }
        EXPECT_GT(std::count_if(face.begin(), face.end(), [](int c) { return c != 7; }), 20)
            << kAssetFiles[i] << " has no symbol";
        // Looks only at the faces stored so far, so each pair is compared once and a picture never
        // meets itself.
        for (std::size_t k = 0; k < faces.size(); k++)
            EXPECT_NE(face, faces[k]) << kAssetFiles[i] << " looks like " << kAssetFiles[k];
        faces.push_back(face);
    }
}

// Every widget of a screen as a rectangle; a lamp as the square around its disc.
std::vector<ScreenRect> widget_rects(int mode) {
    std::vector<ScreenRect> out;
    auto lamp = [&](ScreenPoint c) {
        out.push_back({c.x - kLampRadius, c.y - kLampRadius, c.x + kLampRadius, c.y + kLampRadius});
    };
    for (int k = 0; k < kLamps; k++) lamp(lamp_centre(k));
    for (int i = 0; i < kCommandButtons; i++) out.push_back(command_button(i));
    out.push_back(lines_readout());
    // Mode 0 is the control screen and any other value the edit screen, the same split the
    // background test uses to choose its file. A widget left out of these lists is not checked
    // against the art.
    if (mode == 0) {
        for (int j = 0; j < kControlArrowButtons; j++) out.push_back(control_arrow(j));
        for (int c = 0; c < 3; c++)
            for (int k = 0; k < kControlAxisRows; k++) out.push_back(axis_readout(c, k));
        for (int i = 0; i < 4; i++) out.push_back(extra_readout(i));
        for (int i = 0; i < kControlChoiceButtons; i++) out.push_back(choice_button(i));
        lamp(aut_lamp_centre());
    } else {
        for (int i = 0; i < kEditPictureButtons; i++) out.push_back(edit_picture(i));
        for (int i = 0; i < kTableRows; i++)
            for (int j = 0; j < kTableColumns; j++) out.push_back(table_cell(i, j));
        for (int i = 0; i < kEditChoiceButtons; i++) out.push_back(choice_button(i));
        for (int i = 0; i < kTableRows; i++) lamp(row_lamp_centre(i));
    }
    return out;
}

struct Raster {
    int width = 0, height = 0;
    std::vector<GifColorType> colours;
    std::vector<unsigned char> pixels;
};

// On failure the raster stays empty with a width of 0, which the caller's size assertions catch.
// The colours and pixels are copied out because closing the file frees giflib's own.
Raster decode(const fs::path& p) {
    Raster r;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(p.c_str(), &error);
    if (!gif) return r;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& im = gif->SavedImages[0];
        // In a GIF an image's own colour map takes precedence over the one shared by the whole
        // file.
        const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
        r.width = im.ImageDesc.Width;
        r.height = im.ImageDesc.Height;
        if (map) r.colours.assign(map->Colors, map->Colors + map->ColorCount);
        r.pixels.assign(im.RasterBits, im.RasterBits + r.width * r.height);
    }
    DGifCloseFile(gif, &error);
    return r;
}

constexpr int kMargin = 3;  // pixels of plain panel face kept around every widget

// The parameter is the mode given to widget_rects. InAssets is the base so that vgif can be given
// a bare file name.
class Backgrounds : public InAssets, public ::testing::WithParamInterface<int> {};

TEST_P(Backgrounds, LeaveEveryWidgetOnAPlainFaceAndShowAsDrawn) {
    const int mode = GetParam();
    const char* file = mode == 0 ? "pannell2.gif" : "edit2.gif";
    const Raster g = decode(kAssets / file);
    // These sizes must hold before anything below runs: the comparison with the frame and the
    // pixel lookups both rely on a raster of exactly one screen.
    ASSERT_EQ(g.width, kScreenWidth) << file;
    ASSERT_EQ(g.height, kScreenHeight) << file;
    // The colour map is the display's own sixteen colours, so the viewer changes no pixel.
    ASSERT_EQ(g.colours.size(), static_cast<std::size_t>(kColours));
    for (int i = 0; i < kColours; i++) {
        const Rgb c = frame_colour(i);
        const GifColorType& e = g.colours[static_cast<std::size_t>(i)];
        EXPECT_EQ((Rgb{e.Red, e.Green, e.Blue}), c) << "colour " << i;
    }
    int driver = VGA, gmode = VGAHI;
    initgraph(&driver, &gmode, "");
    ASSERT_EQ(system((std::string("vgif ") + file + " /r").c_str()), 0);
    EXPECT_TRUE(std::equal(g.pixels.begin(), g.pixels.end(), frame_pixels())) << file << " shows differently";

    for (const ScreenRect& w : widget_rects(mode)) {
        // The top left corner of the margin sets the colour that the rest must match. A widget at
        // (100,50)-(120,60) is checked from (97,47) to (123,63). Nothing clips here, so widgets
        // must keep at least kMargin pixels from the screen's edges.
        const int ground = g.pixels[pixel_index(w.x1 - kMargin, w.y1 - kMargin)];
        // Counted rather than expected pixel by pixel, so a widget with art under it gives one
        // failure message with the total.
        int stray = 0;
        for (int y = w.y1 - kMargin; y <= w.y2 + kMargin; y++)
            for (int x = w.x1 - kMargin; x <= w.x2 + kMargin; x++) stray += g.pixels[pixel_index(x, y)] != ground;
        EXPECT_EQ(stray, 0) << file << ": " << stray << " pixels of art within " << kMargin << " of ("
                            << w.x1 << "," << w.y1 << ")-(" << w.x2 << "," << w.y2 << ")";
    }
    closegraph();
}

INSTANTIATE_TEST_SUITE_P(BothScreens, Backgrounds, ::testing::Values(0, 1),
                         [](const auto& test) { return test.param == 0 ? "Control" : "Edit"; });

}  // namespace
}  // namespace armpanel
