// What the readouts and lamps show: AggDisplay on both screens and the lamps the actions switch.
#include <gtest/gtest.h>

#include "core/actions.h"
#include "screens/screens.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

class AggDisplayTest : public CoreTest {
protected:
    // The lamps are cleared after the base set-up, so each test counts only what it lights itself.
    void SetUp() override {
        CoreTest::SetUp();
        for (Led& l : L) l.sL = 0;
        for (Led& l : LR) l.sL = 0;
        AUT.sL = 0;
    }
    // Gives the indices of the lit lamps of L in ascending order, so one comparison catches both a
    // missing lamp and an extra one. LR and AUT are not included and need their own checks.
    static std::vector<int> Lit() {
        std::vector<int> lit;
        for (int k = 0; k < kLamps; ++k)
            if (L[k].sL) lit.push_back(k);
        return lit;
    }
};

TEST_F(AggDisplayTest, ControlScreenShowsPosesMeanAndDifference) {
    // Axes 3 and 4 add up to 301, so their mean of 150.5 must show as 150, and their difference is
    // 99.
    pan = pos{{1, 2, 3, 200, 101, 6}, 0};
    sim = pos{{11, 12, 13, 14, 15, 16}, 0};
    ret = pos{{21, 22, 23, 24, 25, 26}, 0};
    inc = 7;
    tim = 200;
    nli = 42;
    AggDisplay();
    for (int i = 0; i < kAxes; ++i) {
        EXPECT_EQ(D[0][i].m, pan.a[i]);
        EXPECT_EQ(D[1][i].m, sim.a[i]);
        EXPECT_EQ(D[2][i].m, ret.a[i]);
    }
    EXPECT_EQ(D[3][0].m, 150) << "the half is dropped";
    EXPECT_EQ(D[3][1].m, 99);
    // With the two axes swapped a signed difference would be -99.
    pan.a[3] = 101;
    pan.a[4] = 200;
    AggDisplay();
    EXPECT_EQ(D[3][1].m, 99) << "absolute difference";
    EXPECT_EQ(D[3][2].m, 7);
    EXPECT_EQ(D[3][3].m, 200);
    EXPECT_EQ(DA[0].m, 42);
}

TEST_F(AggDisplayTest, EditScreenTableRowsColoursAndLamps) {
    MOD = 1;
    // Three lines leave the rows from 3 on without data; those must be blank, and row 1 is the
    // current line.
    Lines(3, 0);
    rec[2].t = 9;
    lis = 1;
    AggDisplay();
    for (int r = 0; r < kTableRows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(LR[r].sL, r == 1 ? 1 : 0);
        for (int c = 0; c < kTableColumns; ++c) {
            if (r >= 3) {
                EXPECT_EQ(D[r][c].sta, 0) << "blank past the end, column " << c;
                continue;
            }
            // Column 0 is the line number, columns 1 to 6 are axes 0 to 5 and column 7 is the
            // time: row 2 reads 2, 2, 128 five times, then 9.
            const int value = c == 0 ? r : c == 7 ? rec[r].t : rec[r].a[c - 1];
            // The current row comes first in the chain, because its colour 12 replaces the column
            // colours in all eight cells.
            const int colour = r == 1 ? 12 : c == 0 ? 13 : c == 7 ? 14 : 10;
            EXPECT_EQ(D[r][c].m, value) << "column " << c;
            EXPECT_EQ(D[r][c].coln, colour) << "column " << c;
        }
    }
    EXPECT_EQ(DA[0].m, 3);
    // AggDisplay is not called again here: the action itself has to redraw both the row it leaves
    // and the row it enters.
    Azione(kActLineDown);  // the current line moves to row 2
    EXPECT_EQ(LR[1].sL, 0);
    EXPECT_EQ(LR[2].sL, 1);
    EXPECT_EQ(D[1][3].coln, 10);
    EXPECT_EQ(D[2][0].coln, 12);
}

TEST_F(AggDisplayTest, EmptySequenceBlanksTheWholeTable) {
    MOD = 1;
    nli = 0;
    AggDisplay();
    for (int r = 0; r < kTableRows; ++r) {
        EXPECT_EQ(LR[r].sL, 0);
        for (int c = 0; c < kTableColumns; ++c) EXPECT_EQ(D[r][c].sta, 0) << r << "," << c;
    }
    EXPECT_EQ(DA[0].m, 0);
}

// After each action exactly the lamps of CON, ACQ and PAU (or of PLA) are lit.
TEST_F(AggDisplayTest, LampsFollowTheModes) {
    // The actions move lamps from one choice to another, so the starting lamps must be lit by hand
    // first.
    control_lamp(0).sL = source_lamp(0).sL = screen_lamp(0).sL = 1;  // as the control screen is drawn
    struct Step {
        int code;
        std::vector<int> lit;
        int aut_lamp;
    };
    // The steps run on from one another without a reset, so each list also holds what earlier
    // steps left lit. Pause adds lamp 8 and puts AUT out; starting to record again reverses both.
    const Step control[] = {
        {kActRecordFeedback, {0, 5, 6}, 0},    {kActSimulatorDrives, {2, 5, 6}, 0},    {kActStartRecording, {2, 5, 6}, 1},  {kActPause, {2, 5, 6, 8}, 0},
        {kActStartRecording, {2, 5, 6}, 1},    {kActStopRecording, {2, 5, 6}, 0},    {kActRecordPanel, {2, 3, 6}, 0},  {kActOpenLoop, {0, 3, 6}, 0},
    };
    for (const Step& s : control) {
        Azione(s.code);
        EXPECT_EQ(Lit(), s.lit) << "after " << s.code;
        EXPECT_EQ(AUT.sL, s.aut_lamp) << "after " << s.code;
    }
    MOD = 1;
    // Lamps 0 to 2 show the play mode on this screen and the arm control on the other, so the old
    // ones must go first.
    for (Led& l : L) l.sL = 0;
    play_lamp(kPlayStopped).sL = screen_lamp(1).sL = 1;  // as the edit screen is drawn
    Lines(2);
    const Step edit[] = {
        {kActPlayOnce, {0, 7}, 0}, {kActPlayLoop, {1, 7}, 0}, {kActEditPause, {2, 7, 8}, 0}, {kActPlayOnce, {0, 7}, 0}, {kActPlayStop, {2, 7}, 0},
    };
    for (const Step& s : edit) {
        Azione(s.code);
        EXPECT_EQ(Lit(), s.lit) << "after " << s.code;
    }
    // No action ends this playback: the main loop passes do, and they must move the lamp from 0 to
    // 2 as well.
    Azione(kActPlayOnce);
    while (PLA == kPlayOnce) MainLoopPass();
    EXPECT_EQ(Lit(), (std::vector<int>{2, 7})) << "playback once ends on L[2]";
}

}  // namespace
}  // namespace armpanel
