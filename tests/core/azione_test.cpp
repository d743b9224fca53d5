// The dispatcher's actions of the control screen and of both screens.
#include <gtest/gtest.h>

#include "core/actions.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

class AzioneTest : public CoreTest {};

// Axis 0 and its expected value default to 128, the centre, and con to 0, open loop, so a row
// names only what matters to it.
struct JogCase {
    int con = 0, code, step;
    int a3, a4, axis0 = 128;         // start
    int want3, want4, want0 = 128;   // after
    bool accepted;
};

// Single and coupled jogs: saturation at 0 and 255, the reach rule, and a refusal leaving no trace.
TEST_F(AzioneTest, JogsSaturateAndKeepOnlyReachablePoses) {
    // The rows put the reach rule on axes 3 and 4: a sum of 130 passes and 129 is refused, a
    // difference of 160 passes and 170 is refused, and a sum of 382 is too large. Each axis is
    // held within 0 to 255 before the rule is applied: from 2 and 150 with step 10 the axes become
    // 0 and 160, difference 160, accepted; without the hold, -8 and 160 would differ by 168.
    const JogCase cases[] = {
        {.code = jog_up(0), .step = 5, .a3 = 128, .a4 = 128, .axis0 = 253, .want3 = 128, .want4 = 128, .want0 = 255, .accepted = true}, // up, held at 255
        {.code = jog_down(0), .step = 5, .a3 = 128, .a4 = 128, .axis0 = 3, .want3 = 128, .want4 = 128, .want0 = 0, .accepted = true}, // down, held at 0
        {.code = jog_up(0), .step = 5, .a3 = 128, .a4 = 128, .axis0 = 100, .want3 = 128, .want4 = 128, .want0 = 105, .accepted = true},
        {.code = jog_up(3), .step = 3, .a3 = 128, .a4 = 128, .want3 = 131, .want4 = 128, .accepted = true},      // axis 3 up
        {.code = jog_down(4), .step = 3, .a3 = 128, .a4 = 128, .want3 = 128, .want4 = 125, .accepted = true},    // axis 4 down
        {.code = jog_down(3), .step = 1, .a3 = 65, .a4 = 65, .want3 = 65, .want4 = 65, .accepted = false},       // sum 129: refused
        {.code = kActTogetherDown, .step = 1, .a3 = 66, .a4 = 66, .want3 = 65, .want4 = 65, .accepted = true},   // sum 130
        {.code = kActTogetherDown, .step = 2, .a3 = 66, .a4 = 66, .want3 = 66, .want4 = 66, .accepted = false},  // sum 128
        {.code = kActTogetherUp, .step = 5, .a3 = 100, .a4 = 100, .want3 = 105, .want4 = 105, .accepted = true},
        {.code = kActApartDown, .step = 10, .a3 = 2, .a4 = 150, .want3 = 0, .want4 = 160, .accepted = true},     // axis 3 held at 0; difference 160
        {.code = kActApartUp, .step = 10, .a3 = 150, .a4 = 2, .want3 = 160, .want4 = 0, .accepted = true},
        {.code = kActApartUp, .step = 10, .a3 = 160, .a4 = 10, .want3 = 160, .want4 = 10, .accepted = false},    // difference 170
        {.code = kActTogetherUp, .step = 5, .a3 = 186, .a4 = 186, .want3 = 186, .want4 = 186, .accepted = false}, // sum 382
        {.code = kActTogetherUp, .step = 10, .a3 = 250, .a4 = 100, .want3 = 255, .want4 = 110, .accepted = true}, // axis 3 held at 255
    };
    for (const JogCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.axis0 << "/" << c.a3 << "/" << c.a4);
        CON = c.con;
        inc = c.step;
        pan.Center();
        pan.a[0] = static_cast<unsigned char>(c.axis0);
        pan.a[3] = static_cast<unsigned char>(c.a3);
        pan.a[4] = static_cast<unsigned char>(c.a4);
        // A time byte other than 0 shows that a jog changes the axes only.
        pan.t = 9;
        // Trial and commanded pose start equal, and they must be equal again after a refusal too,
        // so a refused trial has to be taken back.
        tem = pan;
        const pos before = pan;
        Azione(c.code);
        EXPECT_EQ(pan.a[0], c.want0);
        EXPECT_EQ(pan.a[3], c.want3);
        EXPECT_EQ(pan.a[4], c.want4);
        EXPECT_TRUE(SameAxes(tem, pan)) << "trial pose follows";
        EXPECT_EQ(pan.t, 9);
        // The comparison with the earlier pose also covers axes 1, 2 and 5, which the table does
        // not list.
        if (!c.accepted) {
            EXPECT_TRUE(SameAxes(pan, before));
        }
    }
    // Checked once after the loop, so it covers the accepted and the refused jogs of all the rows.
    EXPECT_TRUE(card_log().empty()) << "a jog sends nothing";
}

// Closed loop: the commanded pose may run at most inc + 10 ahead of the feedback.
TEST_F(AzioneTest, ClosedLoopJogStopsAtStepPlusTenFromTheFeedback) {
    CON = 1;
    // The limit is 5 + 10 = 15 either side of the feedback at 128. Five steps up would reach 153
    // but stop at 143; ten steps down from there would reach 93 but stop at 113.
    inc = 5;
    ret.Center();
    pan.Center();
    tem = pan;
    for (int k = 0; k < 5; ++k) Azione(jog_up(0));
    EXPECT_EQ(pan.a[0], 128 + 15);
    for (int k = 0; k < 10; ++k) Azione(jog_down(0));
    EXPECT_EQ(pan.a[0], 128 - 15);
}

TEST_F(AzioneTest, StepAndTimeStayWithinTheirLimits) {
    struct Case {
        int code, inc, tim, want_inc, want_tim;
    };
    // The step stays within 1 to 10 and the time within 0 to 255. A press at either end leaves the
    // value as it is, so 255 does not wrap round to 0.
    const Case cases[] = {
        {kActStepDown, 5, 0, 4, 0},   {kActStepDown, 1, 0, 1, 0},     {kActStepUp, 9, 0, 10, 0},    {kActStepUp, 10, 0, 10, 0},
        {kActTimeDown, 5, 1, 5, 0},   {kActTimeDown, 5, 0, 5, 0},     {kActTimeUp, 5, 254, 5, 255}, {kActTimeUp, 5, 255, 5, 255},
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
    // Each pose is filled with its own number, so the first axis of the recorded line names its
    // source: ACQ 0 takes pan, 1 sim and 2 ret. Their time bytes 50 to 52 must not reach the line,
    // which gets tim instead.
    pan = pos{{1, 1, 1, 1, 1, 1}, 50};
    sim = pos{{2, 2, 2, 2, 2, 2}, 51};
    ret = pos{{3, 3, 3, 3, 3, 3}, 52};
    tim = 12;
    for (int acq : {0, 1, 2}) {
        ACQ = acq;
        Azione(kActRecordLine);
        EXPECT_EQ(rec[nli - 1].a[0], acq + 1);
        EXPECT_EQ(rec[nli - 1].t, 12);
    }
    EXPECT_EQ(nli, 3);
}

TEST_F(AzioneTest, FullStoreRefusesRecordingWithTheMessage) {
    for (int code : {kActRecordLine, kActStartRecording}) {
        SCOPED_TRACE(code);
        nli = kSequenceLines;
        // The last line is marked with sevens, so a recording that overwrites it would show.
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
    // Moves the clock off its starting value, so that t1 matches it only if the start set it.
    advance_ms(1000);
    Azione(kActStartRecording);
    EXPECT_EQ(aut, 1);
    EXPECT_EQ(nim, 0);
    EXPECT_EQ(t1, clock());
    EXPECT_EQ(PAU, 0) << "starting leaves the pause";
    // Stands for lines already recorded; a second start that began afresh would put it back to 0.
    nim = 4;
    Azione(kActStartRecording);
    EXPECT_EQ(nim, 4) << "already running: not restarted";
    Azione(kActStopRecording);
    EXPECT_EQ(aut, 0);
}

TEST_F(AzioneTest, ResetAnsweredYesOrNo) {
    tim = 9;
    nli = 4;
    aut = 1;
    // No is tried first because it must change nothing, which leaves the same values in place for
    // the Yes that follows.
    push_key(kKeyEsc);
    Azione(kActReset);
    EXPECT_EQ(tim, 9);
    EXPECT_EQ(nli, 4);
    EXPECT_EQ(aut, 1) << "No leaves a running recording";
    push_key(kKeyEnter);
    Azione(kActReset);
    EXPECT_EQ(tim, 0);
    EXPECT_EQ(nli, 0);
    EXPECT_EQ(aut, 0);
}

TEST_F(AzioneTest, SourceChoice) {
    // The source is the distance of the code from kActRecordPanel, so the three codes must stay
    // consecutive and in the order of ACQ. The simulator comes twice to show that choosing the
    // current source again keeps it.
    for (int code : {kActRecordPanel, kActRecordFeedback, kActRecordSimulator, kActRecordSimulator}) {
        Azione(code);
        EXPECT_EQ(ACQ, code - kActRecordPanel);
    }
}

// Entering and leaving the pause each send one whole pose, the one the card reports. Sent() makes
// a pose of every six axis writes, so two poses mean twelve writes.
TEST_F(AzioneTest, PauseTwiceSendsTheFeedbackTwice) {
    const std::uint8_t arm[kCardAxes] = {10, 20, 30, 40, 50, 60};
    card().set_speed(0);
    card().set_arm(arm);
    aut = 1;
    Azione(kActPause);
    EXPECT_EQ(PAU, 1);
    EXPECT_EQ(aut, 0) << "pause ends automatic recording";
    Azione(kActPause);
    EXPECT_EQ(PAU, 0);
    const std::vector<pos> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    for (const pos& p : sent)
        for (int i = 0; i < kAxes; ++i) EXPECT_EQ(p.a[i], arm[i]);
}

TEST_F(AzioneTest, PauseOnTheEditScreenStopsPlayback) {
    MOD = 1;
    nli = 3;
    // The pause code ends playback for good on this screen rather than holding it: PLA is stopped
    // while PAU is 1.
    PLA = kPlayLoop;
    Azione(kActEditPause);
    EXPECT_EQ(PLA, kPlayStopped);
    EXPECT_EQ(PAU, 1);
}

// Closed loop starts from the feedback even out of reach; open loop then re-centres.
TEST_F(AzioneTest, ClosedThenOpenLoopCentresAPoseOutOfReach) {
    // Axes 3 and 4 add up to 40, far below the 130 the reach rule asks for. Closed loop takes the
    // pose over as it is; open loop then puts all six axes at 128, not only the two at fault.
    const std::uint8_t arm[kCardAxes] = {10, 20, 30, 20, 20, 60};
    card().set_speed(0);
    card().set_arm(arm);
    pan.t = tem.t = 5;
    Azione(kActClosedLoop);
    EXPECT_EQ(CON, 1);
    for (int i = 0; i < kAxes; ++i) {
        EXPECT_EQ(pan.a[i], arm[i]);
        EXPECT_EQ(tem.a[i], arm[i]);
    }
    Azione(kActOpenLoop);
    EXPECT_EQ(CON, 0);
    for (int i = 0; i < kAxes; ++i) {
        EXPECT_EQ(pan.a[i], 128);
        EXPECT_EQ(tem.a[i], 128);
    }
    EXPECT_EQ(pan.t, 5) << "time bytes stay";
}

TEST_F(AzioneTest, OpenLoopKeepsAReachablePoseAndSimulatorTakesOver) {
    CON = 1;
    // Axes 3 and 4 add up to 210 and differ by 10, which is within reach, so the pose must
    // survive. Axis 0 at 1 would read 128 after a re-centring.
    pan = tem = pos{{1, 2, 3, 100, 110, 6}, 0};
    Azione(kActOpenLoop);
    EXPECT_EQ(pan.a[0], 1);
    Azione(kActSimulatorDrives);
    EXPECT_EQ(CON, 2);
    EXPECT_EQ(pan.a[0], 1);
}

TEST_F(AzioneTest, ScreenSwitchEndsRecordingOrPlayback) {
    aut = 1;
    Azione(kActEditScreen);
    EXPECT_EQ(MOD, 1);
    EXPECT_EQ(aut, 0);
    PLA = kPlayOnce;
    // Choosing the screen already shown is not a switch, so playback goes on; the real switch
    // below ends it.
    Azione(kActEditEditScreen);  // already on the edit screen
    EXPECT_EQ(PLA, kPlayOnce);
    PAU = 1;
    Azione(kActEditControlScreen);
    EXPECT_EQ(MOD, 0);
    EXPECT_EQ(PLA, kPlayStopped);
    EXPECT_EQ(PAU, 1) << "the pause survives the switch";
}

TEST_F(AzioneTest, CodesWithoutAMeaningDoNothing) {
    // With lines in store, the guards for an empty sequence cannot be the reason why nothing
    // happens.
    nli = 3;
    const State before = StateNow();
    // The list takes both ends of the 16-bit range and the first codes past kActLast, where an
    // unchecked table lookup would go wrong.
    for (int code : {-32768, -3, kActNone, kActLast + 1, kActLast + 2, 100, 32767}) {
        Azione(code);
        EXPECT_TRUE(StateNow() == before) << code;
    }
    EXPECT_TRUE(card_log().empty());
}

TEST_F(AzioneTest, ExitAnsweredNoReturnsAndYesEndsWithZero) {
    for (int code : {kActExit, kActEditExit}) {
        push_key(kKeyEsc);
        Azione(code);
        // The Esc must have been read: the question was asked, and Azione came back after the No.
        EXPECT_TRUE(keyboard_empty());
        push_key(kKeyEnter);
        // Yes ends the program from inside Azione, so the call runs under run_until_exit, which
        // hands back the exit status.
        EXPECT_EQ(run_until_exit([code] { Azione(code); }), 0) << code;
    }
}

}  // namespace
}  // namespace armpanel
