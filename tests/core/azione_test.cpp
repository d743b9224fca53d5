// The dispatcher's codes of the control screen and of both screens (-2, 0 to 33).
#include <gtest/gtest.h>

#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

class AzioneTest : public CoreTest {};

struct JogCase {
    int con, code, step;
    int a3, a4, axis0;               // start
    int want3, want4, want0;         // after
    bool accepted;
};

// Single and coupled jogs: saturation at 0 and 255, the reach rule, and a refusal leaving no trace.
TEST_F(AzioneTest, JogsSaturateAndKeepOnlyReachablePoses) {
    const JogCase cases[] = {
        {0, 1, 5, 128, 128, 253, 128, 128, 255, true},   // up, held at 255
        {0, 0, 5, 128, 128, 3, 128, 128, 0, true},       // down, held at 0
        {0, 1, 5, 128, 128, 100, 128, 128, 105, true},
        {0, 7, 3, 128, 128, 128, 131, 128, 128, true},   // axis 3 up
        {0, 8, 3, 128, 128, 128, 128, 125, 128, true},   // axis 4 down
        {0, 6, 1, 65, 65, 128, 65, 65, 128, false},      // sum 129: refused
        {0, 12, 1, 66, 66, 128, 65, 65, 128, true},      // sum 130
        {0, 12, 2, 66, 66, 128, 66, 66, 128, false},     // sum 128
        {0, 13, 5, 100, 100, 128, 105, 105, 128, true},
        {0, 14, 10, 2, 150, 128, 0, 160, 128, true},     // axis 3 held at 0; difference 160
        {0, 15, 10, 150, 2, 128, 160, 0, 128, true},
        {0, 15, 10, 160, 10, 128, 160, 10, 128, false},  // difference 170
        {0, 13, 5, 186, 186, 128, 186, 186, 128, false}, // sum 382
        {0, 13, 10, 250, 100, 128, 255, 110, 128, true}, // axis 3 held at 255
    };
    for (const JogCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.axis0 << "/" << c.a3 << "/" << c.a4);
        CON = c.con;
        inc = c.step;
        pan.Center();
        pan.a[0] = static_cast<unsigned char>(c.axis0);
        pan.a[3] = static_cast<unsigned char>(c.a3);
        pan.a[4] = static_cast<unsigned char>(c.a4);
        pan.t = 9;
        tem = pan;
        const pos before = pan;
        Azione(c.code);
        EXPECT_EQ(pan.a[0], c.want0);
        EXPECT_EQ(pan.a[3], c.want3);
        EXPECT_EQ(pan.a[4], c.want4);
        EXPECT_TRUE(SameAxes(tem, pan)) << "trial pose follows";
        EXPECT_EQ(pan.t, 9);
        if (!c.accepted) {
            EXPECT_TRUE(SameAxes(pan, before));
        }
    }
    EXPECT_TRUE(card_log().empty()) << "a jog sends nothing";
}

// Closed loop: the commanded pose may run at most inc + 10 ahead of the feedback.
TEST_F(AzioneTest, ClosedLoopJogStopsAtStepPlusTenFromTheFeedback) {
    CON = 1;
    inc = 5;
    ret.Center();
    pan.Center();
    tem = pan;
    for (int k = 0; k < 5; ++k) Azione(1);
    EXPECT_EQ(pan.a[0], 128 + 15);
    for (int k = 0; k < 10; ++k) Azione(0);
    EXPECT_EQ(pan.a[0], 128 - 15);
}

TEST_F(AzioneTest, StepAndTimeStayWithinTheirLimits) {
    struct Case {
        int code, inc, tim, want_inc, want_tim;
    };
    const Case cases[] = {
        {16, 5, 0, 4, 0},   {16, 1, 0, 1, 0},     {17, 9, 0, 10, 0},    {17, 10, 0, 10, 0},
        {18, 5, 1, 5, 0},   {18, 5, 0, 5, 0},     {19, 5, 254, 5, 255}, {19, 5, 255, 5, 255},
    };
    for (const Case& c : cases) {
        inc = c.inc;
        tim = c.tim;
        Azione(c.code);
        EXPECT_EQ(inc, c.want_inc) << c.code << " from " << c.inc;
        EXPECT_EQ(tim, c.want_tim) << c.code << " from " << c.tim;
    }
}

TEST_F(AzioneTest, RecordLineTakesTheChosenSourceWithTheHandTime) {
    pan = pos{{1, 1, 1, 1, 1, 1}, 50};
    sim = pos{{2, 2, 2, 2, 2, 2}, 51};
    ret = pos{{3, 3, 3, 3, 3, 3}, 52};
    tim = 12;
    for (int acq : {0, 1, 2}) {
        ACQ = acq;
        Azione(22);
        EXPECT_EQ(rec[nli - 1].a[0], acq + 1);
        EXPECT_EQ(rec[nli - 1].t, 12);
    }
    EXPECT_EQ(nli, 3);
}

TEST_F(AzioneTest, FullStoreRefusesRecordingWithTheMessage) {
    for (int code : {22, 20}) {
        SCOPED_TRACE(code);
        nli = kSequenceLines;
        rec[kSequenceLines - 1] = pos{{7, 7, 7, 7, 7, 7}, 7};
        push_key(kKeyEnter);  // closes the message box
        Azione(code);
        EXPECT_TRUE(keyboard_empty()) << "message box shown";
        EXPECT_EQ(nli, kSequenceLines);
        EXPECT_EQ(aut, 0);
        EXPECT_EQ(rec[kSequenceLines - 1].a[0], 7);
    }
}

TEST_F(AzioneTest, StartAndStopAutomaticRecording) {
    PAU = 1;
    advance_ms(1000);
    Azione(20);
    EXPECT_EQ(aut, 1);
    EXPECT_EQ(nim, 0);
    EXPECT_EQ(t1, clock());
    EXPECT_EQ(PAU, 0) << "starting leaves the pause";
    nim = 4;
    Azione(20);
    EXPECT_EQ(nim, 4) << "already running: not restarted";
    Azione(21);
    EXPECT_EQ(aut, 0);
}

TEST_F(AzioneTest, ResetAnsweredYesOrNo) {
    tim = 9;
    nli = 4;
    aut = 1;
    push_key(kKeyEsc);
    Azione(23);
    EXPECT_EQ(tim, 9);
    EXPECT_EQ(nli, 4);
    EXPECT_EQ(aut, 1) << "No leaves a running recording";
    push_key(kKeyEnter);
    Azione(23);
    EXPECT_EQ(tim, 0);
    EXPECT_EQ(nli, 0);
    EXPECT_EQ(aut, 0);
}

TEST_F(AzioneTest, SourceChoice) {
    for (int code : {25, 27, 26, 26}) {
        Azione(code);
        EXPECT_EQ(ACQ, code - 25);
    }
}

TEST_F(AzioneTest, PauseTwiceSendsTheFeedbackTwice) {
    const std::uint8_t arm[kCardAxes] = {10, 20, 30, 40, 50, 60};
    card().set_speed(0);
    card().set_arm(arm);
    aut = 1;
    Azione(30);
    EXPECT_EQ(PAU, 1);
    EXPECT_EQ(aut, 0) << "pause ends automatic recording";
    Azione(30);
    EXPECT_EQ(PAU, 0);
    const std::vector<pos> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    for (const pos& p : sent)
        for (int i = 0; i < kAxes; ++i) EXPECT_EQ(p.a[i], arm[i]);
}

TEST_F(AzioneTest, PauseOnTheEditScreenStopsPlayback) {
    MOD = 1;
    nli = 3;
    PLA = 1;
    Azione(53);
    EXPECT_EQ(PLA, 2);
    EXPECT_EQ(PAU, 1);
}

// Closed loop starts from the feedback even out of reach; open loop then re-centres.
TEST_F(AzioneTest, ClosedThenOpenLoopCentresAPoseOutOfReach) {
    const std::uint8_t arm[kCardAxes] = {10, 20, 30, 20, 20, 60};
    card().set_speed(0);
    card().set_arm(arm);
    pan.t = tem.t = 5;
    Azione(32);
    EXPECT_EQ(CON, 1);
    for (int i = 0; i < kAxes; ++i) {
        EXPECT_EQ(pan.a[i], arm[i]);
        EXPECT_EQ(tem.a[i], arm[i]);
    }
    Azione(31);
    EXPECT_EQ(CON, 0);
    for (int i = 0; i < kAxes; ++i) {
        EXPECT_EQ(pan.a[i], 128);
        EXPECT_EQ(tem.a[i], 128);
    }
    EXPECT_EQ(pan.t, 5) << "time bytes stay";
}

TEST_F(AzioneTest, OpenLoopKeepsAReachablePoseAndSimulatorTakesOver) {
    CON = 1;
    pan = tem = pos{{1, 2, 3, 100, 110, 6}, 0};
    Azione(31);
    EXPECT_EQ(pan.a[0], 1);
    Azione(33);
    EXPECT_EQ(CON, 2);
    EXPECT_EQ(pan.a[0], 1);
}

TEST_F(AzioneTest, ScreenSwitchEndsRecordingOrPlayback) {
    aut = 1;
    Azione(29);
    EXPECT_EQ(MOD, 1);
    EXPECT_EQ(aut, 0);
    PLA = 0;
    Azione(52);  // already on the edit screen
    EXPECT_EQ(PLA, 0);
    PAU = 1;
    Azione(51);
    EXPECT_EQ(MOD, 0);
    EXPECT_EQ(PLA, 2);
    EXPECT_EQ(PAU, 1) << "the pause survives the switch";
}

TEST_F(AzioneTest, CodesWithoutAMeaningDoNothing) {
    nli = 3;
    const State before = StateNow();
    for (int code : {-32768, -3, -1, 54, 55, 100, 32767}) {
        Azione(code);
        EXPECT_TRUE(StateNow() == before) << code;
    }
    EXPECT_TRUE(card_log().empty());
}

TEST_F(AzioneTest, ExitAnsweredNoReturnsAndYesEndsWithZero) {
    for (int code : {24, 47}) {
        push_key(kKeyEsc);
        Azione(code);
        EXPECT_TRUE(keyboard_empty());
        push_key(kKeyEnter);
        EXPECT_EQ(run_until_exit([code] { Azione(code); }), 0) << code;
    }
}

}  // namespace
}  // namespace armpanel
