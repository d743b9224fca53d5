// The edit-screen codes: play mode, line moves with their window, delete, new, and the guards.
#include <gtest/gtest.h>

#include "core/actions.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

// Every test here starts with MOD at 1, the edit screen.
class AzioneEditTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MOD = 1;
    }
};

TEST_F(AzioneEditTest, PlayModeChoice) {
    Lines(4);
    PAU = 1;
    // The clock is moved on before each start, so t1 can equal clock() only if the action has just
    // set it.
    advance_ms(500);
    Azione(kActPlayOnce);
    EXPECT_EQ(PLA, kPlayOnce);
    EXPECT_EQ(t1, clock());
    EXPECT_EQ(PAU, 0) << "starting playback leaves the pause";
    const long started = t1;
    // Another 500 ms pass, so a restart by the repeated code would show as a changed t1.
    advance_ms(500);
    Azione(kActPlayOnce);
    EXPECT_EQ(t1, started) << "the mode already set: not restarted";
    Azione(kActPlayLoop);
    EXPECT_EQ(PLA, kPlayLoop);
    EXPECT_EQ(t1, clock()) << "once -> loop restarts the dwell";
    lis = 2;
    Azione(kActPlayStop);
    EXPECT_EQ(PLA, kPlayStopped);
    EXPECT_EQ(lis, 2);
}

TEST_F(AzioneEditTest, LineMovesKeepTheCurrentLineInTheWindow) {
    struct Case {
        int code, lines, lis, pin, want_lis, want_pin;
    };
    const Case cases[] = {
        {kActPageDown, 20, 3, 0, 11, 8},  {kActPageDown, 20, 11, 8, 19, 12}, {kActPageDown, 20, 19, 12, 19, 12},  // page down
        {kActPageDown, 5, 1, 0, 4, 0},                                                        //  short sequence
        {kActLastLine, 5, 0, 0, 4, 0},    {kActLastLine, 20, 3, 0, 19, 12},  {kActLastLine, 20, 19, 12, 19, 12},  // last line
        {kActPageUp, 20, 5, 2, 0, 0},   {kActPageUp, 20, 17, 12, 9, 4},  {kActPageUp, 20, 0, 0, 0, 0},      // page up
        {kActFirstLine, 20, 9, 4, 0, 0},   {kActFirstLine, 20, 0, 0, 0, 0},                               // first line
        {kActLineUp, 20, 8, 8, 7, 7},   {kActLineUp, 20, 9, 8, 8, 8},    {kActLineUp, 20, 0, 0, 0, 0},      // line up
        {kActLineDown, 20, 7, 0, 8, 1},   {kActLineDown, 20, 3, 0, 4, 0},    {kActLineDown, 20, 19, 12, 19, 12},  // line down
    };
    for (const Case& c : cases) {
        Lines(c.lines);
        lis = c.lis;
        pin = c.pin;
        // Set again for each case, so that a move which stops playback is caught whichever row it
        // is in.
        PLA = kPlayLoop;
        Azione(c.code);
        EXPECT_EQ(lis, c.want_lis) << "code " << c.code << " from " << c.lis << "/" << c.pin;
        EXPECT_EQ(pin, c.want_pin) << "code " << c.code << " from " << c.lis << "/" << c.pin;
        EXPECT_EQ(PLA, kPlayLoop) << "moves do not stop playback";
    }
}

TEST_F(AzioneEditTest, DeleteClosesUpAndKeepsTheWindowFull) {
    struct Case {
        int lines, lis, pin;
        int want_nli, want_lis, want_pin;
        std::vector<int> want;  // first axes of the lines left
    };
    const Case cases[] = {
        {6, 3, 0, 5, 3, 0, {0, 1, 2, 4, 5}},
        {10, 9, 2, 9, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {10, 5, 2, 9, 5, 1, {0, 1, 2, 3, 4, 6, 7, 8, 9}},
        {1, 0, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, deleting " << c.lis);
        Lines(c.lines);
        lis = c.lis;
        pin = c.pin;
        PLA = kPlayOnce;
        Azione(kActDeleteLine);
        EXPECT_EQ(PLA, kPlayStopped);
        EXPECT_EQ(nli, c.want_nli);
        EXPECT_EQ(lis, c.want_lis);
        EXPECT_EQ(pin, c.want_pin);
        // Lines() gives line i the first axis i, so this list shows which line went and that the
        // rest kept their order.
        std::vector<int> left;
        for (int i = 0; i < nli; ++i) left.push_back(rec[i].a[0]);
        EXPECT_EQ(left, c.want);
    }
}

TEST_F(AzioneEditTest, NewSequenceAnsweredYesOrNo) {
    std::strcpy(NomeS, "ARM1");
    Lines(12);
    lis = 10;
    pin = 4;
    PLA = kPlayLoop;
    // The answer must be waiting before the call, because Azione returns only once the question is
    // answered. Esc is No, Enter is Yes.
    push_key(kKeyEsc);
    Azione(kActNewSequence);
    EXPECT_EQ(nli, 12);
    EXPECT_EQ(PLA, kPlayStopped) << "No still leaves playback stopped";
    push_key(kKeyEnter);
    Azione(kActNewSequence);
    EXPECT_EQ(nli, 0);
    EXPECT_EQ(lis, 0);
    EXPECT_EQ(pin, 0);
    // Only the count and the positions go back to 0; the poses stay in rec beyond nli.
    EXPECT_EQ(rec[11].a[0], 11) << "the lines are not erased";
    EXPECT_STREQ(NomeS, "ARM1");
}

TEST_F(AzioneEditTest, EmptySequenceGuards) {
    const State before = StateNow();
    // The loop relies on the numeric order of the codes: each one from kActPlayOnce to
    // kActDeleteLine must leave an empty sequence alone.
    for (int code = kActPlayOnce; code <= kActDeleteLine; ++code) {
        Azione(code);
        EXPECT_TRUE(StateNow() == before) << code;
    }
    Azione(kActNewSequence);
    EXPECT_TRUE(StateNow() == before) << "no question on an empty sequence";
    // The key serves as a probe: it is gone afterwards only if a message box read it.
    push_key(kKeyEnter);
    Azione(kActSave);
    EXPECT_TRUE(keyboard_empty()) << "message 1 shown";
    // Insert and append are the way to fill an empty sequence, so they must open the editor here;
    // Esc cancels it and no line is added.
    for (int code : {kActInsertLine, kActAppendLine}) {
        push_key(kKeyEsc);
        Azione(code);
        EXPECT_TRUE(keyboard_empty()) << "line editor opened by " << code;
        EXPECT_EQ(nli, 0);
    }
}

TEST_F(AzioneEditTest, FullStoreRefusesInsertAndAppendWithoutStoppingPlayback) {
    Lines(kSequenceLines);
    for (int code : {kActInsertLine, kActAppendLine}) {
        PLA = kPlayLoop;
        // The message box takes Enter and nothing may take the Esc behind it, so a key left over
        // proves that no editor opened.
        push_key(kKeyEnter);
        push_key(kKeyEsc);  // would cancel an editor opened by mistake
        Azione(code);
        EXPECT_FALSE(keyboard_empty()) << "only the message box read a key";
        // The Esc left over would otherwise close the message box of the next code.
        keyboard_reset();
        EXPECT_EQ(PLA, kPlayLoop);
        EXPECT_EQ(nli, kSequenceLines);
    }
}

TEST_F(AzioneEditTest, EditAndSaveStopPlaybackFirst) {
    Lines(3);
    for (int code : {kActEditLine, kActSave}) {
        // Playback must be stopped even though the dialog is cancelled, unlike a refusal for a
        // full store, which lets it run on.
        PLA = kPlayOnce;
        push_key(kKeyEsc);  // cancels the editor or the save dialog
        Azione(code);
        EXPECT_TRUE(keyboard_empty()) << code;
        EXPECT_EQ(PLA, kPlayStopped) << code;
        EXPECT_EQ(nli, 3);
    }
}

}  // namespace
}  // namespace armpanel
