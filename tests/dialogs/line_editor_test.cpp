// The line editor: modify, insert and append, its jog keys and buttons, confirming and cancelling.
#include "platform/keyboard.h"
#include "tests/store/store_fixture.h"

namespace armpanel {
namespace {

// Runs Modifica in its three modes on small numbered sequences and checks the lines, the selection
// lis and the scroll position pin afterwards. Confirming writes the edited pose into rec;
// cancelling must leave the sequence and the screen as they were. The panel poses pan and tem are
// filled with a known value before each test, so that the tests can check they come back after an
// edit.
class LineEditor : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        pan = tem = kPanel;
    }
    // Lines 0 to n - 1, line i with axis 0 and time i.
    static void numbered(int n) {
        nli = 0;
        for (int i = 0; i < n; ++i) rec[nli++] = Pose(i, 100, 100, 128, 128, 100, i);
    }
    void expect_panel_back() {
        EXPECT_EQ(pan, kPanel);
        EXPECT_EQ(tem, kPanel);
        EXPECT_EQ(inc, 5);
    }
    // Differs from the centre pose and from the numbered lines, so an edited pose left behind in
    // pan or tem is noticed.
    const pos kPanel = Pose(40, 50, 60, 128, 128, 70, 3);
};

TEST_F(LineEditor, ModifiesTheSelectedLine) {
    for (const char* confirm : {"key Enter\n", "click 275 365\n"}) {
        numbered(3);
        lis = 1;
        // axis 0 up twice and down once, time up three times, axis 5 up with its button
        const std::string input = std::string("type 00p\ntype kkK\nclick 380 285\n") + confirm;
        EXPECT_TRUE(completes(input, [] { Modifica(kLineModify); })) << confirm;
        EXPECT_EQ(nli, 3);
        EXPECT_EQ(lis, 1);
        EXPECT_EQ(pin, 0);
        EXPECT_EQ(rec[0], Pose(0, 100, 100, 128, 128, 100, 0));
        EXPECT_EQ(rec[1], Pose(2, 100, 100, 128, 128, 101, 4)) << confirm;
        EXPECT_EQ(rec[2], Pose(2, 100, 100, 128, 128, 100, 2));
        expect_panel_back();
    }
}

TEST_F(LineEditor, InsertsOnAnEmptySequenceFromTheCentre) {
    EXPECT_TRUE(completes("key 1\nkey Enter\n", [] { Modifica(kLineInsert); }));
    EXPECT_EQ(nli, 1);
    EXPECT_EQ(lis, 0);
    // With no line to copy, the editor starts from 128 on each axis and time 0; key 1 then raises
    // axis 1 to 129.
    EXPECT_EQ(rec[0], Pose(128, 129, 128, 128, 128, 128, 0));
    expect_panel_back();
}

TEST_F(LineEditor, InsertsAtLineThreeOfTen) {
    numbered(10);
    lis = 3;
    EXPECT_TRUE(completes("key w\nkey Enter\n", [] { Modifica(kLineInsert); }));
    ASSERT_EQ(nli, 11);
    EXPECT_EQ(lis, 3);
    // The new line starts as a copy of the selected one, and w lowers axis 2 from 100 to 99.
    EXPECT_EQ(rec[3], Pose(3, 100, 99, 128, 128, 100, 3));
    for (int i = 0; i < 11; ++i) {
        if (i == 3) continue;
        const int was = i < 3 ? i : i - 1;
        EXPECT_EQ(rec[i], Pose(was, 100, 100, 128, 128, 100, was)) << i;
    }
}

TEST_F(LineEditor, AppendsACopyOfTheLastLineIntoView) {
    numbered(10);
    lis = 2;
    EXPECT_TRUE(completes("key t\nkey Enter\n", [] { Modifica(kLineAppend); }));
    EXPECT_EQ(nli, 11);
    EXPECT_EQ(lis, 10);
    EXPECT_EQ(pin, 3);
    EXPECT_EQ(rec[9], Pose(9, 100, 100, 128, 128, 100, 9));
    EXPECT_EQ(rec[10], Pose(9, 100, 100, 128, 128, 99, 9));
    expect_panel_back();
}

TEST_F(LineEditor, StepsAxesByOneWhateverTheJogStep) {
    numbered(1);
    inc = 7;
    EXPECT_TRUE(completes("key 0\nkey 0\nkey q\nkey Enter\n", [] { Modifica(kLineModify); }));
    // Two steps up from 0 give 2; with the jog step of 7 they would give 14.
    EXPECT_EQ(rec[0], Pose(2, 99, 100, 128, 128, 100, 0));
    EXPECT_EQ(inc, 7);
}

TEST_F(LineEditor, KeepsAxesThreeAndFourWithinReach) {
    struct Case {
        int a3, a4;
        const char* keys;
        int want3, want4;
        int con = 0;
    };
    // The limits themselves are allowed: a sum from 130 to 380 and a difference up to 160. From 65
    // and 65 a step down would make 129 and is refused, while a step up to 66 passes.
    const Case cases[] = {
        {65, 65, "e", 65, 65},     // sum 129 refused
        {65, 65, "r", 65, 65},
        {65, 65, "3", 66, 65},
        {190, 190, "3", 190, 190}, // sum 381 refused
        {190, 190, "E", 189, 190},
        {210, 50, "3", 210, 50},   // difference 161 refused
        {210, 50, "4", 210, 51},
        {128, 128, "333", 131, 128, 1},  // closed loop does not bind on the edit screen
    };
    for (const Case& c : cases) {
        nli = 1;
        lis = 0;
        rec[0] = Pose(10, 10, 10, c.a3, c.a4, 10, 0);
        CON = c.con;
        // An arm reading of zero lies far from the edited pose, so any tie to it in closed loop
        // would show in the last case.
        ret = Pose(0, 0, 0, 0, 0, 0, 0);
        EXPECT_TRUE(completes(std::string("type ") + c.keys + "\nkey Enter\n", [] { Modifica(kLineModify); })) << c.keys;
        EXPECT_EQ(rec[0].a[3], c.want3) << c.a3 << "/" << c.a4 << " " << c.keys;
        EXPECT_EQ(rec[0].a[4], c.want4) << c.a3 << "/" << c.a4 << " " << c.keys;
    }
}

TEST_F(LineEditor, TimeStopsAtZeroAndTwoFiftyFive) {
    struct Case {
        int t;
        const char* keys;
        int want;
    };
    // Extra presses at a limit have no effect: from 254, three presses up stop at 255 instead of
    // going past it.
    for (Case c : {Case{0, "j", 0}, Case{1, "jjJ", 0}, Case{255, "k", 255}, Case{254, "kKk", 255}}) {
        nli = 1;
        rec[0] = Pose(10, 10, 10, 128, 128, 10, c.t);
        EXPECT_TRUE(completes(std::string("type ") + c.keys + "\nkey Enter\n", [] { Modifica(kLineModify); }));
        EXPECT_EQ(rec[0].t, c.want) << c.t << " " << c.keys;
    }
}

TEST_F(LineEditor, CancelChangesNothing) {
    struct Case {
        int code;
        const char* cancel;
    };
    // Each mode is cancelled after the pose has already been changed by keys, so the edits must
    // have been kept apart from rec until confirmation.
    for (Case c : {Case{kLineModify, "key Esc\n"}, Case{kLineInsert, "click 365 365\n"}, Case{kLineAppend, "key Esc\n"}}) {
        numbered(10);
        lis = 9;
        pin = 2;
        const Frame before = frame_copy();
        EXPECT_TRUE(completes(std::string("type 00kkw4\n") + c.cancel, [c] { Modifica(c.code); }));
        EXPECT_EQ(nli, 10);
        EXPECT_EQ(lis, 9);
        EXPECT_EQ(pin, 2);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(rec[i], Pose(i, 100, 100, 128, 128, 100, i)) << i;
        expect_panel_back();
        EXPECT_EQ(frame_copy(), before) << c.code;
    }
}

TEST_F(LineEditor, DropsKeysTypedAheadWithAnUnknownKey) {
    struct Case {
        std::vector<std::pair<int, int>> ahead;  // ascii, scan
        int want;
    };
    // An unknown key throws away what is queued behind it but not what was handled before it: 0,
    // x, 0 gives one step, and x, 0, 0 gives none.
    const Case cases[] = {
        {{{'0', 11}, {'0', 11}}, 2},
        {{{'x', 45}, {'0', 11}, {'0', 11}}, 0},
        {{{kKeyF1.ascii, kKeyF1.scan}, {'0', 11}}, 0},  // an extended key
        {{{'0', 11}, {'x', 45}, {'0', 11}}, 1},
    };
    for (const Case& c : cases) {
        numbered(1);
        for (auto [ascii, scan] : c.ahead) push_key(ascii, scan);
        // The wait lets the editor work through the queued keys first; an Enter already in the
        // queue could be dropped along with them.
        EXPECT_TRUE(completes("wait 0.5\nkey Enter\n", [] { Modifica(kLineModify); }));
        EXPECT_EQ(rec[0].a[0], c.want) << c.ahead.size();
    }
}

TEST_F(LineEditor, HoldingAnArrowKeepsStepping) {
    numbered(1);
    // the increase button of axis 0, held for a second
    EXPECT_TRUE(completes("hold 380 140 1\nkey Enter\n", [] { Modifica(kLineModify); }));
    // A single click would give 1, so more than 2 shows that the held button repeats.
    EXPECT_GT(rec[0].a[0], 2);
}

}  // namespace
}  // namespace armpanel
