// Every button of both screens, clicked in the running main loop, carries out its action.
#include <algorithm>
#include <cctype>
#include <functional>

#include "tests/screens/screen_fixture.h"

namespace armpanel {
namespace {

// One row of the table: a click, the state it starts from and the change it must make. The same
// point can belong to different buttons on the two screens, so mode decides which one is meant:
// (527, 262) is Start in mode 0 and Edit in mode 1.
struct ButtonCase {
    const char* name;
    int mode;                    // screen the button is on
    int x, y;                    // where it is clicked
    std::function<void()> set;   // state before the click, after the common set-up
    const char* keys;            // script lines after the click, for a dialog it opens
    std::function<void()> check; // the change the action makes
    // Last and with a default, so only the two Exit rows have to give it. Their check is not
    // called, as the run ends in the program's exit.
    bool exits = false;          // the action ends the program
};

// Shown by name in test listings instead of as bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name << " at " << c.x << "," << c.y; }

// Looks in the current directory and compares names in lower case, so the letter case the name was
// saved in does not matter.
bool SequenceFileSaved() {
    for (const auto& f : std::filesystem::directory_iterator(".")) {
        std::string n = f.path().filename().string();
        // The parameter is unsigned char because tolower is undefined for negative values other
        // than EOF, which a plain char above 127 could become.
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (n == "duvevo1.men") return true;
    }
    return false;
}

// Builds a check to be run later, so axis and delta are captured by value; references to them
// would dangle once Jog returns. All axes are compared, so a click that also moves a neighbour
// fails: Jog(0, -5) wants 123 on axis 0 and 128 on the others.
auto Jog(int axis, int delta) {
    return [=] {
        for (int k = 0; k < kAxes; k++) EXPECT_EQ(pan.a[k], k == axis ? 128 + delta : 128) << "axis " << k;
    };
}

// For the buttons that move axes 3 and 4 together: the mean shifts both the same way (133 and 133
// for up), the difference shifts them apart (133 and 123 for up). The other axes are not looked
// at.
auto Coupled(int d3, int d4) {
    return [=] {
        EXPECT_EQ(pan.a[3], 128 + d3);
        EXPECT_EQ(pan.a[4], 128 + d4);
    };
}

// Expected current line and first line of the window, starting from 13 and 8. Eight back gives 5
// and 0; eight forward would be 21, so it stops at the last line, 19, with the window starting at
// 12.
auto Moves(int want_lis, int want_pin) {
    return [=] {
        EXPECT_EQ(lis, want_lis);
        EXPECT_EQ(pin, want_pin);
    };
}

auto Nothing = [] {};

// Control screen: CON 0, ACQ 0, inc 5, tim 0, pan centred. Edit screen: 20 lines, line 13 current
// with the window from line 8.
const ButtonCase kButtons[] = {
    {"P0_axis0_down", 0, 158, 214, Nothing, "", Jog(0, -5)},
    {"P1_axis0_up", 0, 218, 214, Nothing, "", Jog(0, 5)},
    {"P2_axis1_down", 0, 158, 244, Nothing, "", Jog(1, -5)},
    {"P3_axis1_up", 0, 218, 244, Nothing, "", Jog(1, 5)},
    {"P4_axis2_down", 0, 158, 274, Nothing, "", Jog(2, -5)},
    {"P5_axis2_up", 0, 218, 274, Nothing, "", Jog(2, 5)},
    {"P6_axis3_down", 0, 158, 304, Nothing, "", Jog(3, -5)},
    {"P7_axis3_up", 0, 218, 304, Nothing, "", Jog(3, 5)},
    {"P8_axis4_down", 0, 158, 334, Nothing, "", Jog(4, -5)},
    {"P9_axis4_up", 0, 218, 334, Nothing, "", Jog(4, 5)},
    {"P10_axis5_down", 0, 158, 364, Nothing, "", Jog(5, -5)},
    {"P11_axis5_up", 0, 218, 364, Nothing, "", Jog(5, 5)},
    {"P12_mean_down", 0, 158, 416, Nothing, "", Coupled(-5, -5)},
    {"P13_mean_up", 0, 218, 416, Nothing, "", Coupled(5, 5)},
    {"P14_difference_down", 0, 158, 446, Nothing, "", Coupled(-5, 5)},
    {"P15_difference_up", 0, 218, 446, Nothing, "", Coupled(5, -5)},
    {"P16_step_down", 0, 344, 416, Nothing, "", [] { EXPECT_EQ(inc, 4); }},
    {"P17_step_up", 0, 404, 416, Nothing, "", [] { EXPECT_EQ(inc, 6); }},
    {"P18_time_down", 0, 344, 446, [] { tim = 3; }, "", [] { EXPECT_EQ(tim, 2); }},
    {"P19_time_up", 0, 404, 446, Nothing, "", [] { EXPECT_EQ(tim, 1); }},
    {"E0_Start", 0, 527, 262, Nothing, "", [] { EXPECT_EQ(aut, 1); }},
    {"E1_Stop", 0, 527, 302, [] { aut = 1; t1 = clock(); }, "", [] { EXPECT_EQ(aut, 0); }},
    {"E2_Save", 0, 527, 342, Nothing, "", [] {
         // Stops this check if no line was recorded, before the line's contents are compared.
         ASSERT_EQ(nli, 1);
         EXPECT_EQ(rec[0].a[0], pan.a[0]);
     }},
    {"E3_Reset", 0, 527, 382, [] { inc = 9; nli = 4; }, "key Enter\n", [] {
         // The row sets inc to 9 and nli to 4 beforehand, so 5 and 0 cannot be left over from the
         // common set-up.
         EXPECT_EQ(inc, 5);
         EXPECT_EQ(nli, 0);
     }},
    {"E4_Exit", 0, 527, 442, Nothing, "key Enter\n", Nothing, true},
    {"B0_Buttons", 0, 300, 90, [] { ACQ = 1; }, "", [] { EXPECT_EQ(ACQ, 0); }},
    {"B1_Simulator", 0, 300, 110, Nothing, "", [] { EXPECT_EQ(ACQ, 1); }},
    {"B2_Robot_Feedback", 0, 300, 130, Nothing, "", [] { EXPECT_EQ(ACQ, 2); }},
    {"B3_Robot_Controllo", 0, 500, 90, Nothing, "", [] { EXPECT_EQ(MOD, 0); }},
    {"B4_Edit_Sequence", 0, 500, 110, Nothing, "", [] { EXPECT_EQ(MOD, 1); }},
    {"B5_Pause", 0, 500, 130, Nothing, "", [] { EXPECT_EQ(PAU, 1); }},
    {"B6_Open_Buttons", 0, 100, 90, [] { CON = 2; }, "", [] { EXPECT_EQ(CON, 0); }},
    {"B7_Close_Buttons", 0, 100, 110, Nothing, "", [] { EXPECT_EQ(CON, 1); }},
    {"B8_Simulator", 0, 100, 130, Nothing, "", [] { EXPECT_EQ(CON, 2); }},

    {"P0_play_once", 1, 44, 90, Nothing, "", [] { EXPECT_EQ(PLA, kPlayOnce); }},
    {"P1_play_loop", 1, 44, 111, Nothing, "", [] { EXPECT_EQ(PLA, kPlayLoop); }},
    {"P2_stop", 1, 44, 132, [] { PLA = kPlayLoop; }, "", [] { EXPECT_EQ(PLA, kPlayStopped); }},
    {"P3_first_line", 1, 101, 90, Nothing, "", Moves(0, 0)},
    {"P4_back_eight", 1, 101, 111, Nothing, "", Moves(5, 0)},
    {"P5_previous_line", 1, 101, 132, Nothing, "", Moves(12, 8)},
    {"P6_last_line", 1, 158, 90, Nothing, "", Moves(19, 12)},
    {"P7_forward_eight", 1, 158, 111, Nothing, "", Moves(19, 12)},
    {"P8_next_line", 1, 158, 132, Nothing, "", Moves(14, 8)},
    {"E0_Edit", 1, 527, 262, [] { PLA = kPlayLoop; }, "key Esc\n", [] {
         EXPECT_EQ(PLA, kPlayStopped);
         EXPECT_EQ(nli, 20);
     }},
    {"E1_Delete", 1, 527, 302, Nothing, "", [] {
         EXPECT_EQ(nli, 19);
         EXPECT_EQ(rec[13].a[0], 14);
     }},
    {"E2_Insert", 1, 527, 342, Nothing, "key Enter\n", [] { EXPECT_EQ(nli, 21); }},
    {"E3_Append", 1, 527, 382, Nothing, "key Enter\n", [] {
         EXPECT_EQ(nli, 21);
         EXPECT_EQ(lis, 20);
     }},
    {"E4_Exit", 1, 527, 442, Nothing, "key Enter\n", Nothing, true},
    {"B0_New", 1, 300, 90, Nothing, "key Enter\n", [] { EXPECT_EQ(nli, 0); }},
    {"B1_Load", 1, 300, 110, [] { PLA = kPlayLoop; }, "key Esc\n", [] {
         // Playback has to stop even though Esc gives up the load, and the 20 lines stay.
         EXPECT_EQ(PLA, kPlayStopped);
         EXPECT_EQ(nli, 20);
     }},
    {"B2_Save", 1, 300, 130, Nothing, "key Enter\n", [] { EXPECT_TRUE(SequenceFileSaved()); }},
    {"B3_Robot_Control", 1, 500, 90, Nothing, "", [] { EXPECT_EQ(MOD, 0); }},
    {"B4_Edit_Sequence", 1, 500, 110, Nothing, "", [] { EXPECT_EQ(MOD, 1); }},
    {"B5_Pause", 1, 500, 130, Nothing, "", [] { EXPECT_EQ(PAU, 1); }},
};

class Buttons : public ScreenTest, public ::testing::WithParamInterface<ButtonCase> {};

// The order matters: mode and common lines first, then the row's own state, then the start, and
// the click last.
TEST_P(Buttons, ClickCarriesOutItsAction) {
    const ButtonCase& c = GetParam();
    MOD = c.mode;
    if (MOD == 1) {
        Lines(20);
        lis = 13;
        pin = 8;
    }
    // Runs after the common values, so a row can replace them, and before Start, so the loop
    // begins with them in place.
    c.set();
    Start();
    const std::string text = "click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n" + c.keys;
    if (c.exits) {
        script(text);
        // The loop has no end of its own; it is left only when the program exits, and the status
        // must be 0.
        EXPECT_EQ(run_until_exit([] { for (;;) MainLoopPass(); }), 0);
        return;
    }
    Loop(text);
    c.check();
}

INSTANTIATE_TEST_SUITE_P(BothScreens, Buttons, ::testing::ValuesIn(kButtons),
                         [](const auto& test) {
                             // Test names must be unique within a suite, and rows such as E4_Exit
                             // and B5_Pause occur on both screens. The prefix keeps them apart:
                             // Control_E4_Exit and Edit_E4_Exit.
                             return std::string(test.param.mode == 0 ? "Control_" : "Edit_") + test.param.name;
                         });

}  // namespace
}  // namespace armpanel
