// Disegna puts every widget of both screens at its tabled place, in its style, with its value;
// Sfondo puts the background under them on every change of screen.
#include <algorithm>
#include <array>
#include <functional>

#include "tests/screens/screen_fixture.h"

namespace armpanel {
namespace {

// One widget as the layout tables give it: its box, how to draw it with the tabled settings,
// and a pixel that shows it is there.
struct Tabled {
    std::string name;
    ScreenArea box;
    std::function<void()> draw;
    int x, y, colour;
};

Palette Pul() {
    Palette p;
    p.Set(0, 15, 7, 8, 15, 0, 1, 1, 0, 8, 7, 15, 0, 15, 1, 1);
    return p;
}

Palette Bmp() {
    Palette p;
    p.Set(0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15);
    return p;
}

void AddPicture(std::vector<Tabled>& out, std::string name, int x1, int y1, const Image* im) {
    out.push_back({name, {x1, y1, x1 + 21, y1 + 21}, [=] {
                       PulGraf b;
                       b.SetShow(x1, y1, x1 + 21, y1 + 21, 1, 0, 1, 1, 0, 0, Pul(), Bmp(), *im);
                   },
                   x1 + 1, y1 + 1, 15});
}

void AddText(std::vector<Tabled>& out, std::string name, ScreenArea r, const char* label, int j) {
    out.push_back({name + " " + label, r, [=] {
                       PulText b;
                       b.SetShow(r.x1, r.y1, r.x2, r.y2, 1, 0, 1, label, j, 1, 0, 0, 0, Pul());
                   },
                   r.x1, r.y1, 0});
}

void AddReadout(std::vector<Tabled>& out, std::string name, int x1, int y1, int value, int colour) {
    out.push_back({name, {x1, y1, x1 + 33, y1 + 21}, [=] {
                       Display d;
                       d.SetShow(x1, y1, x1 + 33, y1 + 21, 0, 0, 1, 0, 0, 8, 10, value, 3, 0, colour);
                   },
                   x1 + 33, y1 + 21, 10});
}

void AddLamp(std::vector<Tabled>& out, std::string name, int x, int y, bool lit) {
    out.push_back({name, {x - 4, y - 4, x + 4, y + 4}, [=] {
                       Led l;
                       l.SetShow(x, y, 4, 12, lit ? 1 : 0);
                   },
                   x, y, lit ? 12 : 8});
}

// The columns of the three lamp groups.
constexpr int kLampColumns[3] = {22, 234, 445};

// The lamps L[0..8] with the ones that should be lit.
void AddLamps(std::vector<Tabled>& out, std::vector<int> lit) {
    for (int k = 0; k < 9; k++) {
        const bool on = std::find(lit.begin(), lit.end(), k) != lit.end();
        AddLamp(out, "L[" + std::to_string(k) + "]", kLampColumns[k / 3], 91 + 20 * (k % 3), on);
    }
}

void AddSharedButtons(std::vector<Tabled>& out, const char* const (&e)[5], const char* const* b, int nb) {
    for (int i = 0; i < 4; i++) AddText(out, "E[" + std::to_string(i) + "]", {461, 248 + 40 * i, 593, 277 + 40 * i}, e[i], 1);
    AddText(out, "E[4]", {461, 428, 593, 457}, e[4], 1);
    const int xs[3] = {244, 455, 32};
    for (int i = 0; i < nb; i++) {
        const int x = xs[i / 3], y = 82 + 20 * (i % 3);
        AddText(out, "B[" + std::to_string(i) + "]", {x, y, x + 150, y + 17}, b[i], 0);
    }
}

// The control screen for the state ControlState sets.
std::vector<Tabled> ControlWidgets() {
    std::vector<Tabled> out;
    for (int k = 0; k < 6; k++) {
        AddPicture(out, "P[" + std::to_string(2 * k) + "]", 148, 204 + 30 * k, &frec[0]);
        AddPicture(out, "P[" + std::to_string(2 * k + 1) + "]", 208, 204 + 30 * k, &frec[1]);
    }
    const int pairs[4][3] = {{148, 208, 406}, {148, 208, 436}, {334, 394, 406}, {334, 394, 436}};
    for (int i = 0; i < 4; i++) {
        AddPicture(out, "P[" + std::to_string(12 + 2 * i) + "]", pairs[i][0], pairs[i][2], &frec[0]);
        AddPicture(out, "P[" + std::to_string(13 + 2 * i) + "]", pairs[i][1], pairs[i][2], &frec[1]);
    }
    for (int k = 0; k < 6; k++) {
        AddReadout(out, "D[0][" + std::to_string(k) + "]", 172, 204 + 30 * k, pan.a[k], 11);
        AddReadout(out, "D[1][" + std::to_string(k) + "]", 281, 204 + 30 * k, sim.a[k], 11);
        AddReadout(out, "D[2][" + std::to_string(k) + "]", 374, 204 + 30 * k, ret.a[k], 11);
    }
    const int a3 = pan.a[3], a4 = pan.a[4];
    AddReadout(out, "D[3][0]", 172, 406, (a3 + a4) / 2, 11);
    AddReadout(out, "D[3][1]", 172, 436, a3 > a4 ? a3 - a4 : a4 - a3, 11);
    AddReadout(out, "D[3][2]", 358, 406, inc, 11);
    AddReadout(out, "D[3][3]", 358, 436, tim, 11);
    AddReadout(out, "DA[0]", 546, 176, nli, 11);
    static const char* const e[5] = {"Start", "Stop", "Save", "Reset", "Exit"};
    static const char* const b[9] = {"Buttons", "Simulator", "Robot Feedback", "Robot Controllo", "Edit Sequence",
                                     "Pause", "Open Buttons", "Close Buttons", "Simulator"};
    AddSharedButtons(out, e, b, 9);
    AddLamps(out, {CON, 3 + ACQ, 6});
    AddLamp(out, "AUT", 470, 232, false);
    return out;
}

std::vector<Tabled> EditWidgets() {
    std::vector<Tabled> out;
    for (int i = 0; i < 9; i++)
        AddPicture(out, "P[" + std::to_string(i) + "]", 34 + 57 * (i / 3), 80 + 21 * (i % 3), &rr[i]);
    AddReadout(out, "DA[0]", 546, 176, nli, 11);
    static const char* const e[5] = {"Edit", "Delete", "Insert", "Append", "Exit"};
    static const char* const b[6] = {"New", "Load", "Save", "Robot Control", "Edit Sequence", "Pause"};
    AddSharedButtons(out, e, b, 6);
    AddLamps(out, {PLA, 7});
    return out;
}

// Boxes of the table cells and row lamps, which the table tests read themselves.
std::vector<ScreenArea> TableBoxes() {
    std::vector<ScreenArea> out;
    for (int i = 0; i < 8; i++) {
        out.push_back({19, 226 + 30 * i, 27, 234 + 30 * i});
        for (int j = 0; j < 8; j++) out.push_back({37 + 49 * j, 219 + 30 * i, 70 + 49 * j, 240 + 30 * i});
    }
    return out;
}

class Disegna_ : public ScreenTest {
protected:
    // Every tabled widget is there, and drawing it again with its tabled settings changes nothing.
    void ExpectTabled(const std::vector<Tabled>& widgets) {
        for (const Tabled& w : widgets) {
            EXPECT_EQ(pixel_at(w.x, w.y), w.colour) << w.name << " is not at its place";
            const std::vector<Rgb> before = shot_frame();
            w.draw();
            const std::vector<Rgb> after = shot_frame();
            int changed = 0;
            for (std::size_t i = 0; i < before.size(); i++) changed += !(before[i] == after[i]);
            EXPECT_EQ(changed, 0) << w.name << " differs from its tabled place, style or value";
        }
    }

    // Every pixel outside the widgets shows the background picture.
    void ExpectBackgroundAround(const std::vector<ScreenArea>& boxes, const char* file) {
        const std::vector<unsigned char> bg = Background(file);
        ASSERT_EQ(bg.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight)) << file;
        std::vector<bool> covered(bg.size(), false);
        for (const ScreenArea& b : boxes)
            for (int y = b.y1; y <= b.y2; y++)
                for (int x = b.x1; x <= b.x2; x++) covered[pixel_index(x, y)] = true;
        int wrong = 0, first = -1;
        for (std::size_t i = 0; i < bg.size(); i++)
            if (!covered[i] && frame_pixels()[i] != bg[i]) {
                if (first < 0) first = static_cast<int>(i);
                wrong++;
            }
        EXPECT_EQ(wrong, 0) << file << " is not under the widgets; first at (" << first % kScreenWidth << ","
                            << first / kScreenWidth << ")";
    }

    static std::vector<ScreenArea> Boxes(const std::vector<Tabled>& widgets, bool with_table) {
        std::vector<ScreenArea> out;
        for (const Tabled& w : widgets) out.push_back(w.box);
        if (with_table)
            for (const ScreenArea& b : TableBoxes()) out.push_back(b);
        return out;
    }
};

TEST_F(Disegna_, ControlScreenHasEveryWidgetAtItsPlaceWithItsValue) {
    CON = 1;
    ACQ = 2;
    inc = 7;
    tim = 42;
    nli = 123;
    Start();
    pan = pos{{10, 20, 30, 200, 101, 60}, 0};  // mean 150, difference 99
    sim = pos{{1, 2, 3, 4, 5, 255}, 0};
    ret = pos{{0, 99, 100, 128, 250, 7}, 0};
    Disegna();
    const auto widgets = ControlWidgets();
    ExpectTabled(widgets);
    EXPECT_EQ(Read({172, 406, 205, 427}), (Shown{150, 11}));
    EXPECT_EQ(Read({172, 436, 205, 457}), (Shown{99, 11}));
    EXPECT_EQ(Read({374, 354, 407, 375}), (Shown{7, 11}));
    ExpectBackgroundAround(Boxes(widgets, false), "pannell2.gif");
}

TEST_F(Disegna_, EditScreenHasEveryWidgetAtItsPlace) {
    Lines(3);
    lis = 1;
    MOD = 1;
    Start();
    const auto widgets = EditWidgets();
    ExpectTabled(widgets);
    ExpectBackgroundAround(Boxes(widgets, true), "edit2.gif");
}

struct TableCase {
    int nli, pin, lis;
};
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.nli << " lines from " << c.pin << ", current " << c.lis; }

class EditTable : public Disegna_, public ::testing::WithParamInterface<TableCase> {};

// Rows past the end are empty frames with their lamps off; the current line's row is all in 12,
// the others show the line number in 13, the axes in 10 and the time in 14.
TEST_P(EditTable, ShowsEightLinesFromTheFirstOfTheWindow) {
    const TableCase c = GetParam();
    Lines(c.nli);
    pin = c.pin;
    lis = c.lis;
    MOD = 1;
    Start();
    for (int i = 0; i < 8; i++) {
        const int line = pin + i;
        for (int j = 0; j < 8; j++) {
            Shown want{-1, -1};
            if (line < nli) {
                want.value = j == 0 ? line : j == 7 ? rec[line].t : rec[line].a[j - 1];
                want.colour = line == lis ? 12 : j == 0 ? 13 : j == 7 ? 14 : 10;
            }
            EXPECT_EQ(Read({37 + 49 * j, 219 + 30 * i, 70 + 49 * j, 240 + 30 * i}), want)
                << "row " << i << " column " << j;
        }
        EXPECT_EQ(Lit(23, 230 + 30 * i), nli > 0 && line == lis) << "row lamp " << i;
    }
    EXPECT_EQ(Read({546, 176, 579, 197}), (Shown{nli, 11}));
}

INSTANTIATE_TEST_SUITE_P(Windows, EditTable,
                         ::testing::Values(TableCase{0, 0, 0}, TableCase{3, 0, 1}, TableCase{20, 8, 11},
                                           TableCase{500, 492, 499}),
                         [](const auto& test) {
                             const TableCase& c = test.param;
                             return "Lines" + std::to_string(c.nli) + "_From" + std::to_string(c.pin) + "_Current" +
                                    std::to_string(c.lis);
                         });

// A change of screen draws the new background, then the new screen's widgets and lamps; the pause
// lamp follows PAU across it, though the screen build itself leaves it off.
TEST_F(Disegna_, ChangeOfScreenRedrawsBackgroundWidgetsAndLamps) {
    CON = 1;
    ACQ = 2;
    PAU = 1;
    Lines(3);
    Start();
    EXPECT_FALSE(Lit(445, 131)) << "the start-up build lights no pause lamp";

    Loop("click 500 110\n");  // "Edit Sequence"
    ASSERT_EQ(MOD, 1);
    std::vector<Tabled> widgets = EditWidgets();
    for (int k = 0; k < 9; k++) {
        const bool on = k == 2 || k == 7 || k == 8;
        EXPECT_EQ(Lit(kLampColumns[k / 3], 91 + 20 * (k % 3)), on) << "edit screen L[" << k << "]";
    }
    EXPECT_TRUE(Lit(23, 230)) << "row lamp of line 0";
    ExpectBackgroundAround(Boxes(widgets, true), "edit2.gif");

    Loop("click 500 90\n");  // "Robot Control"
    ASSERT_EQ(MOD, 0);
    widgets = ControlWidgets();
    for (int k = 0; k < 9; k++) {
        const bool on = k == 1 || k == 5 || k == 6 || k == 8;
        EXPECT_EQ(Lit(kLampColumns[k / 3], 91 + 20 * (k % 3)), on) << "control screen L[" << k << "]";
    }
    EXPECT_FALSE(Lit(470, 232));
    ExpectBackgroundAround(Boxes(widgets, false), "pannell2.gif");
}

// Moving the current line moves the highlighted row and its lamp; only those two rows change.
TEST_F(Disegna_, CurrentRowFollowsTheLineMoves) {
    Lines(20);
    lis = 7;
    MOD = 1;
    Start();
    Loop("click 158 132\n");  // next line: the window scrolls by one
    ASSERT_EQ(lis, 8);
    ASSERT_EQ(pin, 1);
    EXPECT_EQ(Read({37, 429, 70, 450}), (Shown{8, 12}));
    EXPECT_EQ(Read({37, 399, 70, 420}), (Shown{7, 13}));
    EXPECT_EQ(Read({380, 399, 413, 420}), (Shown{rec[7].t, 14}));
    EXPECT_TRUE(Lit(23, 440));
    EXPECT_FALSE(Lit(23, 410));

    Loop("click 101 132\n");  // previous line: the window stays
    ASSERT_EQ(lis, 7);
    EXPECT_EQ(pin, 1);
    EXPECT_EQ(Read({37, 399, 70, 420}), (Shown{7, 12}));
    EXPECT_EQ(Read({86, 429, 119, 450}), (Shown{rec[8].a[0], 10}));
    EXPECT_TRUE(Lit(23, 410));
    EXPECT_FALSE(Lit(23, 440));
}

// A picture that could not be loaded leaves a plain button face, and the button still answers.
TEST_F(Disegna_, ButtonWithoutItsPictureIsAnEmptyFrameThatStillAnswers) {
    std::filesystem::remove("r9.bmp");
    Lines(5);
    MOD = 1;
    Start();
    for (int y = 124; y <= 141; y++)
        for (int x = 150; x <= 167; x++) ASSERT_EQ(pixel_at(x, y), 7) << x << "," << y;
    Loop("click 158 132\n");
    EXPECT_EQ(lis, 1);
}

TEST_F(Disegna_, ScreensMatchTheirGoldenShots) {
    Start();
    expect_frame_matches_golden("control");
    Lines(12);
    lis = 3;
    MOD = 1;
    Sfondo();
    Disegna();
    expect_frame_matches_golden("edit");
}

}  // namespace
}  // namespace armpanel
