// Pop-up windows: the panel, the screen coming back on closing, stacking; barra; InitColori.
#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

class WindowTest : public ToolkitTest {};

TEST_F(WindowTest, ClosingPutsBackEveryPixelUnderThePanelAndItsShadow) {
    pattern();
    const Frame before = frame_copy();
    Window w;
    w.Apri(100, 80, 300, 220, "Save");
    const std::set<Pixel> drawn = changed(before, frame_copy());
    const std::set<Pixel> area = rect(100, 80, 303, 223);
    for (const Pixel& p : drawn) ASSERT_TRUE(area.count(p)) << p.first << "," << p.second;
    EXPECT_EQ(pixel_at(303, 223), 0);  // the shadow's far corner is part of it
    EXPECT_EQ(pixel_at(303, 83), 0);
    w.Chiudi();
    EXPECT_EQ(frame_copy(), before);
}

TEST_F(WindowTest, StackedWindowsClosedInReverseRestoreTheScreen) {
    pattern();
    const Frame before = frame_copy();
    Window a, b;
    a.Apri(100, 80, 300, 220, "First");
    const Frame with_a = frame_copy();
    b.Apri(250, 150, 450, 300, "Second");
    b.Chiudi();
    EXPECT_EQ(frame_copy(), with_a);
    a.Chiudi();
    EXPECT_EQ(frame_copy(), before);
}

TEST_F(WindowTest, PanelLook) {
    paint(1);
    Window w;
    w.Apri(100, 80, 300, 220, "Save");
    EXPECT_EQ(art(100, 80, 109, 89), (std::vector<std::string>{
                                         "0000000000",  // outer border
                                         "0FFFFFFFFF",  // raised bevel
                                         "0F33333333",  // four cyan outlines
                                         "0F33333333",
                                         "0F33333333",
                                         "0F33333333",
                                         "0F33338888",  // sunken bevel
                                         "0F33338000",  // title bar and work-area outline
                                         "0F333380FF",
                                         "0F333380F3",
                                     }));
    EXPECT_EQ(pixel_at(150, 97), 3);    // title bar face
    EXPECT_EQ(pixel_at(150, 150), 7);   // work area
    EXPECT_EQ(pixel_at(107, 150), 0);   // work-area outline
    EXPECT_EQ(pixel_at(293, 213), 0);
    EXPECT_EQ(pixel_at(294, 214), 15);  // light at the bottom right of the sunken bevel
    EXPECT_EQ(pixel_at(301, 221), 0);   // shadow
    // "Save" is 32 wide: centred on column 200 of the title bar, label row (87 + 107) / 2 + 1 = 98
    EXPECT_EQ(of_colour(15, 110, 90, 290, 105), ink("Save", 200 - 33 / 2, 94));
    w.Chiudi();
}

TEST_F(WindowTest, TitleIsCutToNineteenCharacters) {
    Window w;
    w.Apri(100, 80, 400, 220, "A title far too long for it");
    EXPECT_STREQ(w.title, "A title far too lon");
    w.Chiudi();
}

TEST_F(WindowTest, ClearEmptiesTheWorkAreaAndChangesTheTitle) {
    paint(1);
    Window w;
    w.Apri(100, 80, 300, 220, "Old");
    const Frame fresh = frame_copy();
    setfillstyle(1, 4);
    bar(120, 120, 280, 200);
    w.Clear("New");
    EXPECT_STREQ(w.title, "New");
    EXPECT_TRUE(of_colour(4).empty());
    EXPECT_EQ(pixel_at(107, 150), 0);
    EXPECT_EQ(pixel_at(150, 150), 7);
    EXPECT_EQ(of_colour(15, 110, 90, 290, 105), ink("New", 200 - 25 / 2, 94));
    // the panel outside the work area is as it was
    for (const Pixel& p : changed(fresh, frame_copy())) EXPECT_TRUE(p.first >= 107 && p.first <= 293 && p.second >= 87 && p.second <= 213);
    w.Chiudi();
}

TEST_F(WindowTest, WithNothingSavedClosingLeavesThePanel) {
    paint(1);
    Window w;
    w.Apri(100, 80, 70000, 220, "Wide");  // too large a block to save
    EXPECT_EQ(w.bk1, nullptr);
    EXPECT_EQ(pixel_at(100, 80), 0);
    const Frame drawn = frame_copy();
    EXPECT_TRUE(draws_nothing([&] { w.Chiudi(); }));
    EXPECT_EQ(frame_copy(), drawn);
}

TEST_F(WindowTest, ClosingTwiceRestoresOnce) {
    Window w;
    w.Apri(100, 80, 300, 220, "Once");
    w.Chiudi();
    paint(2);
    EXPECT_TRUE(draws_nothing([&] { w.Chiudi(); }));  // the block was given back at the first close
}

TEST_F(WindowTest, BarraBevelWidths) {
    const struct {
        int q;
        std::vector<std::string> drawn;
    } cases[] = {
        {0, {"777777", "777777", "777777", "777777", "777777"}},
        {1, {"FFFFF7", "F77778", "F77778", "F77778", "788888"}},
        // deeper rings leave their inner corner pixels as they were
        {2, {"FFFFF7", "FFFF18", "FF7788", "F18888", "788888"}},
    };
    for (const auto& c : cases) {
        paint(1);
        barra(10, 20, 15, 24, 15, 7, 8, c.q);
        EXPECT_EQ(art(9, 19, 16, 25), (std::vector<std::string>{
                                          "11111111",
                                          "1" + c.drawn[0] + "1",
                                          "1" + c.drawn[1] + "1",
                                          "1" + c.drawn[2] + "1",
                                          "1" + c.drawn[3] + "1",
                                          "1" + c.drawn[4] + "1",
                                          "11111111",
                                      }))
            << "q " << c.q;
    }
}

TEST_F(WindowTest, InitColoriLoadsItsOwnSixteenColours) {
    const int six[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                            {42, 42, 0},  {45, 45, 45}, {32, 32, 32}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    setpalette(3, 12);  // a colour number moved to another register is put back
    InitColori();
    auto eight = [](int v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); };
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(frame_colour(i), (Rgb{eight(six[i][0]), eight(six[i][1]), eight(six[i][2])})) << i;
}

}  // namespace
}  // namespace armpanel
