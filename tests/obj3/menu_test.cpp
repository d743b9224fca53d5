// The drop-down menu bar: its file, the bar, the drop-downs and the numbers Attiva returns.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "obj3/obj3.h"
#include "platform/graphics.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

constexpr int kBackground = 1;  // blue, so that black frames and shadows stand out

class MenuTest : public HeadlessTest {
protected:
    // Writes `text` byte for byte as the menu file and loads it.
    void Load(const std::string& text) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        menu.Carica(path_.c_str());
    }

    // A blue screen with the bar on it; remembered for comparisons.
    void ShowBar() {
        setfillstyle(1, kBackground);
        bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
        menu.Show();
        before = frame_copy();
    }

    // Calls Attiva as an owner's loop does, until it returns non-zero or the script ends.
    // Returns the last result; `ended` tells whether the script ran out first.
    int Run(bool& ended) {
        int r = 0;
        ended = run_until_script_ends([&] {
            do r = menu.Attiva();
            while (r == 0);
        });
        return r;
    }

    // Calls Attiva once; the script must not end inside it.
    int RunOnce() {
        int r = -1;
        EXPECT_FALSE(run_until_script_ends([&] { r = menu.Attiva(); })) << "Attiva never returned";
        return r;
    }

    // Middle of title t and of entry i of the open drop-down of that title.
    int TitleX(int t) const { return (menu.p[t].x1 + menu.p[t].x2) / 2; }
    static int EntryY(int i) { return 29 + 18 * i + 9; }

    void TearDown() override {
        std::remove(path_.c_str());
        HeadlessTest::TearDown();
    }

    Menu menu;
    std::vector<std::uint8_t> before;

private:
    // One file per test, as ctest runs the tests side by side.
    std::string path_ = temp_path(std::string("menu_") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
};

// Two titles of three and two entries.
const char* const kTwoTitles = "2\nFile\nEdit\n3\nNew\nOpen\nQuit\n2\nCut\nPaste\n";

TEST_F(MenuTest, ReturnsTheEntryCountedThroughAllTitles) {
    struct Case {
        const char* file;
        int title, entry, expected;
    };
    // The first title of the last file has seven entries; it shows five but numbering counts seven.
    const std::string seven = "2\nMany\nTwo\n7\na\nb\nc\nd\ne\nf\ng\n2\nx\ny\n";
    for (const Case& c : {Case{kTwoTitles, 1, 1, 5}, Case{kTwoTitles, 0, 0, 1}, Case{kTwoTitles, 0, 2, 3},
                          Case{kTwoTitles, 1, 0, 4}, Case{seven.c_str(), 0, 4, 5}, Case{seven.c_str(), 1, 0, 8}}) {
        SCOPED_TRACE(testing::Message() << "title " << c.title << " entry " << c.entry);
        Load(c.file);
        ShowBar();
        const int x = menu.p[c.title].x1 + 10;
        script("click " + std::to_string(TitleX(c.title)) + " 12\nclick " + std::to_string(x) + " " +
               std::to_string(EntryY(c.entry)) + "\n");
        bool ended = false;
        EXPECT_EQ(Run(ended), c.expected);
        EXPECT_FALSE(ended);
        EXPECT_TRUE(frame_copy() == before) << "the drop-down was not taken away";
    }
}

TEST_F(MenuTest, LeavesWithNothingChosen) {
    Load(kTwoTitles);
    ShowBar();

    // A click on the bar beside the titles ends the menu with 0, at the release.
    script("move " + std::to_string(menu.p[1].x2 + 40) + " 12\npress\nwait 1\nrelease\n");
    EXPECT_EQ(RunOnce(), 0);
    Mouse m;
    EXPECT_FALSE(run_until_script_ends([&] { m.SM(); }));
    EXPECT_EQ(m.PSin, 0) << "returned before the release";

    // A click on the open title closes its drop-down and ends the menu with 0.
    script("click " + std::to_string(TitleX(0)) + " 12\nclick " + std::to_string(TitleX(0)) + " 12\n");
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_TRUE(frame_copy() == before);

    // With the cursor below the bar every call returns 0 at once and draws nothing.
    script("move 300 200\nwait 0.5\npress\nrelease\n");
    int calls = 0;
    const std::int64_t reads = mouse_reads();
    EXPECT_TRUE(run_until_script_ends([&] {
        for (;; ++calls) ASSERT_EQ(menu.Attiva(), 0);
    }));
    EXPECT_EQ(mouse_reads() - reads, calls) << "one mouse read a call";
    EXPECT_TRUE(frame_copy() == before);
}

TEST_F(MenuTest, PressOnAnEntryReleasedElsewhereChoosesNothing) {
    Load(kTwoTitles);
    ShowBar();
    const int x = menu.p[0].x1 + 10;
    script("click " + std::to_string(TitleX(0)) + " 12\nmove " + std::to_string(x) + " " +
           std::to_string(EntryY(1)) + "\npress\nmove 400 300\nrelease\n");
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_TRUE(frame_copy() == before);
}

TEST_F(MenuTest, SwitchingTitlesPutsBackTheScreenUnderTheFirstDropDown) {
    // A wide entry makes the first drop-down reach past the second title and below its drop-down;
    // its label, drawn in the larger font, also runs past the frame.
    Load("2\nA\nB\n2\nA very long entry\nx\n1\ny\n");
    menu.Show();  // places the titles
    const std::string first = "click " + std::to_string(TitleX(0)) + " 12\n";
    const std::string second = "click " + std::to_string(TitleX(1)) + " 12\n";
    const int x2 = menu.p[1].x1;
    const int y2 = 1 * 18 + 32 + 2;  // bottom of the second drop-down's shadow

    // The script ends with the drop-down open and left on the screen.
    ShowBar();
    script(first);
    bool ended = false;
    Run(ended);
    ASSERT_TRUE(ended);
    EXPECT_EQ(pixel_at(menu.p[0].x1, 25), 0) << "first drop-down's outline";
    EXPECT_EQ(pixel_at(x2 + 5, y2 + 5), 7) << "first drop-down's face, out of the second's way";

    ShowBar();
    script(first + second);
    Run(ended);
    ASSERT_TRUE(ended);
    EXPECT_EQ(pixel_at(x2, 25), 0) << "second drop-down's outline";
    const std::vector<std::uint8_t> now = frame_copy();
    int wrong = 0;
    for (int y = 25; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (!(x >= x2 && y <= y2) && now[pixel_index(x, y)] != before[pixel_index(x, y)]) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels of the first drop-down left behind";

    // Leaving the menu from there puts the whole screen back.
    ShowBar();
    script(first + second + "click 400 300\n");
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_TRUE(frame_copy() == before);
}

TEST_F(MenuTest, DropDownRows) {
    Load(kTwoTitles);
    const int x1 = 2;  // the first title's drop-down
    const int col = x1 + 2;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        // The script ends with entry i held down, lit on its own rows.
        ShowBar();
        script("release\nclick " + std::to_string(TitleX(0)) + " 12\nmove " + std::to_string(x1 + 10) + " " +
               std::to_string(EntryY(i)) + "\npress\nwait 0.5\n");
        bool ended = false;
        Run(ended);
        ASSERT_TRUE(ended);
        const int top = 29 + 18 * i;
        const int bottom = 46 + 18 * i;
        EXPECT_EQ(pixel_at(x1 + 6, top - 1), 7) << "above the entry";
        EXPECT_EQ(pixel_at(x1 + 6, top), 4) << "red top bevel";
        EXPECT_EQ(pixel_at(x1 + 6, top + 1), 12) << "light red face";
        EXPECT_EQ(pixel_at(x1 + 6, bottom - 1), 12);
        EXPECT_EQ(pixel_at(x1 + 6, bottom), 15) << "white bottom bevel";
        EXPECT_EQ(pixel_at(x1 + 6, bottom + 1), 7) << "below the entry";
        EXPECT_EQ(pixel_at(x1 + 4, top + 1), 4) << "left edge of the entry";
        EXPECT_EQ(pixel_at(x1 + 3, top + 1), 7);
        // The frame: black outline on rows 25 and 86, a two-row shadow below, then the screen.
        EXPECT_EQ(pixel_at(col, 25), 0);
        EXPECT_EQ(pixel_at(col, 86), 0);
        EXPECT_EQ(pixel_at(col + 2, 88), 0);
        EXPECT_EQ(pixel_at(col + 2, 89), kBackground);
        EXPECT_EQ(pixel_at(x1 + 1, 87), kBackground) << "the shadow starts two columns right";
    }

    // A title of seven entries shows five: its frame ends on row 5 x 18 + 32.
    Load("1\nMany\n7\na\nb\nc\nd\ne\nf\ng\n");
    ShowBar();
    script("release\nclick " + std::to_string(TitleX(0)) + " 12\n");
    bool ended = false;
    Run(ended);
    ASSERT_TRUE(ended);
    EXPECT_EQ(pixel_at(col, 121), 8);
    EXPECT_EQ(pixel_at(col, 122), 0);
    EXPECT_EQ(pixel_at(col, 125), kBackground);
}

// The bar and a drop-down against their rules, measured here in the small stroked font: titles
// from column 2 on rows 2 to 24, 2 apart, each its text's width plus 22 wide, the label centred
// in the built-in font, white on the released grey; a drop-down its widest entry plus 30 wide,
// its entries from 4 to 26 columns beyond that width.
TEST_F(MenuTest, BarAndDropDownWidthsFollowTheSmallFont) {
    Load("3\nFile\nEdit\nWindow\n2\nNew\nA longer entry\n1\nx\n1\ny\n");
    ShowBar();
    const auto small_width = [](const char* text) {
        settextstyle(SMALL_FONT, HORIZ_DIR, 5);
        return textwidth(text);
    };
    int x1 = 2;
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(testing::Message() << "title " << t);
        const int x2 = x1 + small_width(menu.tit[t]) + 22;
        const int middle = (x1 + x2) / 2;
        EXPECT_EQ(pixel_at(x1 - 1, 4), kBackground) << "left of the title";
        EXPECT_EQ(pixel_at(x1, 4), 0) << "left outline";
        EXPECT_EQ(pixel_at(x2, 4), 0) << "right outline";
        EXPECT_EQ(pixel_at(x2 + 1, 4), kBackground) << "right of the title";
        EXPECT_EQ(pixel_at(middle, 1), kBackground);
        EXPECT_EQ(pixel_at(middle, 2), 0) << "top outline";
        EXPECT_EQ(pixel_at(middle, 24), 0) << "bottom outline";
        EXPECT_EQ(pixel_at(middle, 25), kBackground);
        EXPECT_EQ(menu.p[t].xt, middle) << "label centred";
        EXPECT_EQ(menu.p[t].j, 1);
        EXPECT_EQ(menu.p[t].c, DEFAULT_FONT) << "label drawn in the built-in font";
        // The first ink in reading order is the label's own colour (its shadow lies down-right).
        int ink = -1;
        for (int y = 4; y <= 22 && ink < 0; ++y)
            for (int x = x1 + 2; x <= x2 - 2 && ink < 0; ++x)
                if (pixel_at(x, y) != 7) ink = pixel_at(x, y);
        EXPECT_EQ(ink, 15) << "released label";
        x1 = x2 + 2;
    }

    // The first title's drop-down, its second entry held down.
    script("release\nclick " + std::to_string(TitleX(0)) + " 12\nmove 12 " + std::to_string(EntryY(1)) +
           "\npress\nwait 0.5\n");
    bool ended = false;
    Run(ended);
    ASSERT_TRUE(ended);
    const int lu = std::max(small_width("New"), small_width("A longer entry"));
    const int right = 2 + lu + 30;
    EXPECT_EQ(pixel_at(right - 1, 27), 8) << "dark bevel";
    EXPECT_EQ(pixel_at(right, 27), 0) << "right outline";
    EXPECT_EQ(pixel_at(right + 2, 27), 0) << "shadow";
    EXPECT_EQ(pixel_at(right + 3, 27), kBackground);
    const int top = 29 + 18;
    EXPECT_EQ(pixel_at(2 + 4, top + 1), 4) << "entry's left bevel";
    EXPECT_EQ(pixel_at(2 + lu + 26, top + 1), 15) << "entry's right bevel";
    EXPECT_EQ(pixel_at(2 + lu + 27, top + 1), 7) << "the drop-down's face beside the entry";
}

TEST_F(MenuTest, TitleAndEntryLinesLoseTheirLineEnds) {
    struct Case {
        const char* name;
        std::string file;
        std::string title0, entry1;
    };
    const std::vector<Case> cases = {
        {"LF", "2\nFile\nEdit\n1\nOpen\n1\nQuit\n", "File", "Quit"},
        {"CR LF", "2\r\nFile\r\nEdit\r\n1\r\nOpen\r\n1\r\nQuit\r\n", "File", "Quit"},
        {"no line end at the end", "2\nFile\nEdit\n1\nOpen\n1\nQuit", "File", "Qui"},
        {"empty title", "2\n\nEdit\n1\nOpen\n1\nQuit\n", "", "Quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.file);
        ASSERT_EQ(menu.nt, 2);
        EXPECT_EQ(menu.tit[0], c.title0);
        EXPECT_STREQ(menu.tit[1], "Edit");
        EXPECT_EQ(menu.nm[0], 1);
        EXPECT_STREQ(menu.voc[0][0], "Open");
        EXPECT_EQ(menu.nm[1], 1);
        EXPECT_EQ(menu.voc[1][0], c.entry1);
    }
}

TEST_F(MenuTest, MalformedFilesAreCutToTheLimits) {
    // Missing file: an empty bar that draws nothing and chooses nothing.
    menu.Carica(temp_path("no_such_menu.txt").c_str());
    EXPECT_EQ(menu.nt, 0);
    ShowBar();
    std::vector<std::uint8_t> blue(kScreenWidth * kScreenHeight, kBackground);
    EXPECT_TRUE(before == blue);
    script("move 20 10\npress\nrelease\n");
    EXPECT_EQ(RunOnce(), 0);

    // Seven titles: the first five are kept and their entries read in step.
    std::string seven = "7\n";
    for (char t = 'A'; t < 'H'; ++t) seven += std::string(1, t) + "\n";
    for (char t = 'A'; t < 'H'; ++t) seven += std::string("1\n") + t + "1\n";
    Load(seven);
    ASSERT_EQ(menu.nt, 5);
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(menu.tit[t], std::string(1, static_cast<char>('A' + t)));
        EXPECT_EQ(menu.nm[t], 1);
        EXPECT_EQ(menu.voc[t][0], std::string(1, static_cast<char>('A' + t)) + "1");
    }

    // Twelve entries: ten kept, and the next title's count is still found.
    std::string twelve = "2\nMany\nNext\n12\n";
    for (int i = 0; i < 12; ++i) twelve.append("e").append(std::to_string(i)).append("\n");
    twelve += "1\nlast\n";
    Load(twelve);
    ASSERT_EQ(menu.nt, 2);
    EXPECT_EQ(menu.nm[0], 10);
    EXPECT_STREQ(menu.voc[0][9], "e9");
    EXPECT_EQ(menu.nm[1], 1);
    EXPECT_STREQ(menu.voc[1][0], "last");

    // Sixty-character lines: the first twenty characters are kept.
    const std::string sixty(60, 'x');
    const std::string digits = "1234567890123456789012345678901234567890";
    Load("1" + std::string(59, ' ') + "\n" + sixty + "\n2\n" + digits + "\n" + sixty);
    ASSERT_EQ(menu.nt, 1);
    EXPECT_EQ(menu.tit[0], std::string(20, 'x'));
    EXPECT_EQ(menu.nm[0], 2);
    EXPECT_EQ(menu.voc[0][0], digits.substr(0, 20));
    EXPECT_EQ(menu.voc[0][1], std::string(20, 'x'));

    // Counts that are not numbers, or negative, count as 0 and announce no lines.
    struct Case {
        const char* name;
        std::string file;
        int nt;
        int nm0;
    };
    for (const Case& c : {Case{"garbage title count", "abc\nA\n", 0, 0},
                          Case{"negative title count", "-2\nA\n", 0, 0},
                          Case{"garbage entry count", "2\nA\nB\nx3\n1\nb1\n", 2, 0},
                          Case{"negative entry count", "2\nA\nB\n-1\n1\nb1\n", 2, 0},
                          Case{"huge title count", "99999999999999999999\nA\nB\n", 5, 0},
                          Case{"digits after spaces", "  2\nA\nB\n 0\n1\nb1\n", 2, 0},
                          Case{"count without line end keeps its last digit", "1\nA\n12", 1, 10}}) {
        SCOPED_TRACE(c.name);
        Load(c.file);
        EXPECT_EQ(menu.nt, c.nt);
        EXPECT_EQ(menu.nm[0], c.nm0);
        if (c.nt == 2) {
            EXPECT_EQ(menu.nm[1], 1) << "the entry count after a bad one is found";
            EXPECT_STREQ(menu.voc[1][0], "b1");
        }
    }
}

}  // namespace
}  // namespace armpanel
