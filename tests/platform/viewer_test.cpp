/*
 * Runs the picture viewer through system() on GIF files written by the tests themselves, then
 * checks the return value and the frame's pixels. Test pictures follow a simple formula over the
 * palette in force, so the expected colour of a pixel can be computed from its position. The cache
 * tests change a file, its metadata or the palette between two showings and compare these with a
 * fresh decoding. Decoded pictures are kept in a cache shared by the whole process, so those tests
 * clear it before and after.
 */
#include <gif_lib.h>
#include <fcntl.h>     // AT_FDCWD
#include <sys/stat.h>  // mkfifo, utimensat

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/background_cache.h"
#include "platform/dos.h"
#include "platform/draw_state.h"
#include "platform/gif_viewer.h"
#include "platform/graphics.h"
#include "tests/platform/temp_dir.h"

namespace armpanel {
namespace {

struct Picture {
    int width, height;
    std::vector<Rgb> colours;
    std::vector<std::uint8_t> pixels;  // row-major colour indices
    bool interlaced = false;
    bool local_map = false;  // the colours on the picture, a black map on the screen
};

// The library accepts only a power of two as the number of colours, so the list is padded with
// black: six colours give a map of eight, and a single one gives two. The caller owns the result
// and must free it.
ColorMapObject* make_map(const std::vector<Rgb>& colours) {
    std::size_t size = 2;
    while (size < colours.size()) size *= 2;
    std::vector<GifColorType> entries(size, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i) entries[i] = {colours[i].r, colours[i].g, colours[i].b};
    return GifMakeMapObject(static_cast<int>(size), entries.data());
}

// Rows in the order the file stores them: four passes when interlaced.
std::vector<int> stored_rows(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // Height 21 gives rows 0, 8, 16, then 4, 12, 20, then 2, 6, 10, 14, 18, then the ten odd rows,
    // so each row comes exactly once.
    for (auto [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
        for (int y = start; y < height; y += step) rows.push_back(y);
    return rows;
}

// Returns void because the ASSERT macros need it. A failed one ends only this function, and the
// calling test goes on.
void write_gif(const std::string& name, const Picture& p) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(name.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    ColorMapObject* picture_map = make_map(p.colours);
    ColorMapObject* black = make_map({{0, 0, 0}});
    // With a local map the screen gets only black, so a viewer that ignored the picture's own
    // colours would show it all black.
    ASSERT_EQ(EGifPutScreenDesc(gif, p.width, p.height, 8, 0, p.local_map ? black : picture_map), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, p.width, p.height, p.interlaced, p.local_map ? picture_map : nullptr), GIF_OK);
    std::vector<GifPixelType> row(static_cast<std::size_t>(p.width));
    // The library writes lines in the order they are given and does not interlace them itself, so
    // the rows are put in stored order here.
    for (int y : stored_rows(p.height, p.interlaced)) {
        for (int x = 0; x < p.width; ++x) row[static_cast<std::size_t>(x)] = p.pixels[static_cast<std::size_t>(y * p.width + x)];
        ASSERT_EQ(EGifPutLine(gif, row.data(), p.width), GIF_OK);
    }
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    // The encoder works on copies of the maps, so these two still belong to this function.
    GifFreeMapObject(picture_map);
    GifFreeMapObject(black);
}

std::vector<Rgb> shown_colours() {
    std::vector<Rgb> all;
    for (int c = 0; c < kColours; ++c) all.push_back(frame_colour(c));
    return all;
}

// Colours are taken from the palette at the time of the call, so index n should show as screen
// colour n. Changing the palette afterwards breaks that match, which one of the cache cases relies
// on.
Picture sixteen_colours(int width, int height, bool interlaced = false, bool local_map = false) {
    Picture p{width, height, shown_colours(), {}, interlaced, local_map};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back(static_cast<std::uint8_t>((x + 2 * y) % 16));
    return p;
}

class Viewer : public TempDirTest {
protected:
    // The screen before the viewer runs: all colour 9.
    void SetUp() override {
        TempDirTest::SetUp();
        setfillstyle(1, 9);
        bar(0, 0, 639, 479);
    }
    // Outside the picture the colour 9 painted beforehand must remain. For a picture larger than
    // the screen, only the visible part is compared. ASSERT stops at the first wrong pixel, where
    // EXPECT could report over 300,000.
    void expect_picture(int width, int height) {
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                ASSERT_EQ(pixel_at(x, y), x < width && y < height ? (x + 2 * y) % 16 : 9) << x << "," << y;
    }
};

TEST_F(Viewer, DrawsThePictureAtTheTopLeftAndLeavesTheRest) {
    struct Case { const char* what; Picture picture; };
    const Case cases[] = {{"plain", sixteen_colours(20, 10)},
                          {"interlaced", sixteen_colours(16, 21, true)},
                          {"own colour map", sixteen_colours(5, 30, false, true)},
                          {"larger than the screen", sixteen_colours(700, 500)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repainted for each case, or the previous picture would show around a smaller one.
        setfillstyle(1, 9);
        bar(0, 0, 639, 479);
        write_gif("pic.gif", c.picture);
        EXPECT_EQ(system("vgif pic.gif /r"), 0);
        expect_picture(c.picture.width, c.picture.height);
    }
}

TEST_F(Viewer, ColoursOffThePaletteShowAsTheNearestOneShown) {
    const Picture p{6, 1, {{200, 10, 10}, {250, 250, 100}, {60, 60, 60}, {10, 10, 120}, {0, 0, 0}, {90, 240, 240}},
                    {0, 1, 2, 3, 4, 5}};
    write_gif("odd.gif", p);
    ASSERT_EQ(system("vgif odd.gif /r"), 0);
    // One hex digit stands for each pixel, with a dot for colour 0: the dark red goes to 4, the
    // pale yellow to 14, the grey to 8, and so on.
    EXPECT_EQ(art(0, 0, 5, 0), (std::vector<std::string>{"4E81.B"}));
    // Make colour 13 show almost that red: the viewer follows the palette in force.
    setrgbpalette(61, 50, 2, 2);
    // On the palette's scale of 0 to 63, the values 50, 2, 2 come to about 200, 8, 8, closer to
    // the first pixel's 200, 10, 10 than colour 4 is. The unchanged file must therefore be matched
    // anew.
    ASSERT_EQ(system("vgif odd.gif /r"), 0);
    EXPECT_EQ(pixel_at(0, 0), 13);
}

TEST_F(Viewer, CommandWordsIgnoreCaseAndSpacing) {
    write_gif("pic.gif", sixteen_colours(3, 3));
    for (const char* command : {"vgif pic.gif /r", "VGIF PIC.GIF /R", "  vgif\tpic.gif  ", "vgif pic.gif"}) {
        // Clears what the previous command drew, so each one must draw the picture itself. Pixel
        // (2, 2) has colour 2 + 2 x 2 = 6.
        frame_reset();
        EXPECT_EQ(system(command), 0) << command;
        EXPECT_EQ(pixel_at(2, 2), 6) << command;
    }
}

TEST_F(Viewer, AFileThatIsNoPictureDrawsNothingAndFails) {
    write_gif("good.gif", sixteen_colours(64, 64));
    std::string whole;
    {
        std::ifstream in("good.gif", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The header and some of the rows survive the cut, so leaving the frame untouched means
    // nothing may be drawn before the whole picture has been decoded.
    write("cut.gif", whole.substr(0, whole.size() / 2));
    write("junk.gif", "GIF89a\x10\x00\x10\x00 this is not a picture");
    write("empty.gif", "");
    std::filesystem::create_directory("dir.gif");
    ASSERT_EQ(mkfifo("pipe.gif", 0600), 0);  // opening it would wait for a writer forever
    const std::vector<std::uint8_t> before = frame_copy();
    // The frame's generation must stand still as well as its pixels.
    const std::uint64_t generation = frame_generation();
    for (const char* command : {"vgif cut.gif /r", "vgif junk.gif /r", "vgif empty.gif /r", "vgif missing.gif /r",
                                "vgif dir.gif /r", "vgif pipe.gif /r"}) {
        EXPECT_NE(system(command), 0) << command;
        EXPECT_EQ(frame_copy(), before) << command;
    }
    EXPECT_EQ(frame_generation(), generation);
}

TEST_F(Viewer, APictureLargerThanTheLimitIsRefusedUndecoded) {
    struct Case {
        int width, height;
        bool drawn;
    };
    // Each side is tested at the limit and one past it, with the other side at 1, which keeps the
    // files small and shows that width and height are limited separately.
    for (const Case& c : {Case{kGifMaxSide, 1, true}, Case{1, kGifMaxSide, true}, Case{kGifMaxSide + 1, 1, false},
                          Case{1, kGifMaxSide + 1, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        setfillstyle(1, 9);
        bar(0, 0, 639, 479);
        write_gif("big.gif", sixteen_colours(c.width, c.height));
        const std::vector<std::uint8_t> before = frame_copy();
        EXPECT_EQ(system("vgif big.gif /r") == 0, c.drawn);
        if (c.drawn) expect_picture(c.width, c.height);
        else EXPECT_EQ(frame_copy(), before);
    }
}

// The picture's file bytes; patched in place or under another name, with its modification time set.
std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opening for both reading and writing neither truncates nor creates the file, so the inode stays
// and equally long bytes leave the size unchanged.
void overwrite(const std::string& name, const std::string& bytes) {
    std::fstream(name, std::ios::binary | std::ios::in | std::ios::out).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void set_modified(const std::string& name, std::int64_t seconds) {
    const timespec t[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), t, 0), 0);
}

constexpr std::int64_t kLongAgo = 1'600'000'000;  // September 2020
// Six bytes of signature and seven of screen description come before it.
constexpr int kGlobalMapAt = 13;                  // the global colour map follows the screen description

// The same picture with its sixteen colours in reverse order: same size, other pixels.
std::string reversed_colours(std::string gif) {
    // Swaps entry i with entry 15 - i, three bytes each: 0 with 15, up to 7 with 8. The pixel
    // indices are not touched. It relies on a global map of sixteen colours, as pic.gif has.
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t c = 0; c < 3; ++c) std::swap(gif[kGlobalMapAt + 3 * i + c], gif[kGlobalMapAt + 3 * (15 - i) + c]);
    return gif;
}

class ViewerCache : public Viewer {
protected:
    void SetUp() override {
        Viewer::SetUp();
        background_cache().clear();
        write_gif("pic.gif", sixteen_colours(40, 30));
        // An old time keeps the file from counting as recently changed, a case that is tested
        // separately below.
        set_modified("pic.gif", kLongAgo);
        original_ = read_file("pic.gif");
    }
    void TearDown() override {
        background_cache().clear();
        Viewer::TearDown();
    }
    // What the viewer shows now, and what it shows decoding the file afresh.
    std::vector<std::uint8_t> shown() {
        EXPECT_EQ(system("vgif pic.gif /r"), 0);
        return frame_copy();
    }
    // Clearing the cache forces the viewer back to the file, which gives a reference to compare
    // with. The decoded picture is then in the cache again.
    std::vector<std::uint8_t> decoded() {
        background_cache().clear();
        return shown();
    }
    std::string original_;
};

// Same device, inode, size and modification time: the file is taken as unchanged.
TEST_F(ViewerCache, AnUnchangedFileIsShownAgainWithoutDecoding) {
    const std::vector<std::uint8_t> first = shown();
    // The new content has the same length, and the next line puts the time back, so nothing the
    // cache compares has changed. Showing the old picture here proves that the file was not
    // decoded again.
    overwrite("pic.gif", reversed_colours(original_));
    set_modified("pic.gif", kLongAgo);
    EXPECT_EQ(shown(), first) << "the kept picture";
    EXPECT_NE(decoded(), first) << "the file did change";
}

TEST_F(ViewerCache, AnyChangeOfTheFileOrThePaletteDecodesAgain) {
    struct Case { const char* what; void (*change)(const std::string& original); };
    const Case cases[] = {
        {"modification time", [](const std::string& gif) {
             overwrite("pic.gif", reversed_colours(gif));
             set_modified("pic.gif", kLongAgo + 1);
         }},
        {"size", [](const std::string& gif) {
             // Rewriting under the same name keeps the inode, and the time is restored, so only
             // the length differs.
             write("pic.gif", reversed_colours(gif) + "trailing bytes after the picture");
             set_modified("pic.gif", kLongAgo);
         }},
        {"inode", [](const std::string& gif) {
             // Both files exist until the rename, so their inode numbers must differ, while size
             // and time are the same.
             write("other.gif", reversed_colours(gif));
             set_modified("other.gif", kLongAgo);
             std::filesystem::rename("other.gif", "pic.gif");
         }},
        {"palette", [](const std::string&) { setrgbpalette(2, 63, 63, 0); }},
        {"a rewrite just after a recent change", [](const std::string& gif) {
             // the file was changed just now and showed; a write in the same clock tick keeps the time
             set_modified("pic.gif", std::time(nullptr));
             ASSERT_EQ(system("vgif pic.gif /r"), 0);
             struct stat st {};
             ASSERT_EQ(stat("pic.gif", &st), 0);
             overwrite("pic.gif", reversed_colours(gif));
             // Restoring the exact time, nanoseconds included, makes the rewrite invisible in the
             // metadata. The viewer can get this right only by not relying on a kept picture of a
             // file changed so recently.
             const timespec same[2] = {st.st_mtim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, "pic.gif", same, 0), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case: bytes, time and palette return to their starting values, and
        // the empty cache makes the first showing a real decoding.
        write("pic.gif", original_);
        set_modified("pic.gif", kLongAgo);
        palette_reset();
        background_cache().clear();
        const std::vector<std::uint8_t> first = shown();
        c.change(original_);
        const std::vector<std::uint8_t> after = shown();
        // The first check rules out the stale picture, and the second shows that the new one
        // equals a fresh decoding.
        EXPECT_NE(after, first);
        EXPECT_EQ(after, decoded());
    }
}

TEST_F(Viewer, AnyOtherCommandLineIsRefusedUnrun) {
    // The named picture exists, so a refusal has to come from the wording of the command and not
    // from a missing file.
    write_gif("pic.gif", sixteen_colours(3, 3));
    const std::vector<std::uint8_t> before = frame_copy();
    for (const char* command : {"", "   ", "vgif", "vgif pic.gif /x", "vgif pic.gif /r /r", "vgif pic.gif /r extra",
                                "vgifx pic.gif", "dir", "del *.*", "vgif pic.gif; touch pwned",
                                "vgif pic.gif && touch pwned", "touch pwned"}) {
        EXPECT_EQ(system(command), -1) << command;
    }
    // In the C library a null command asks whether a shell is available; here it is refused like
    // the rest.
    EXPECT_EQ(system(nullptr), -1);
    EXPECT_EQ(frame_copy(), before);
    // Had a shell run any of the touch commands, this file would now be in the test's folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
}  // namespace armpanel
