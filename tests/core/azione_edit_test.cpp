// The edit-screen codes: play mode, line moves with their window, delete, new, and the guards.
#include <gtest/gtest.h>

#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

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
    advance_ms(500);
    Azione(34);
    EXPECT_EQ(PLA, 0);
    EXPECT_EQ(t1, clock());
    EXPECT_EQ(PAU, 0) << "starting playback leaves the pause";
    const long started = t1;
    advance_ms(500);
    Azione(34);
    EXPECT_EQ(t1, started) << "the mode already set: not restarted";
    Azione(35);
    EXPECT_EQ(PLA, 1);
    EXPECT_EQ(t1, clock()) << "once -> loop restarts the dwell";
    lis = 2;
    Azione(36);
    EXPECT_EQ(PLA, 2);
    EXPECT_EQ(lis, 2);
}

TEST_F(AzioneEditTest, LineMovesKeepTheCurrentLineInTheWindow) {
    struct Case {
        int code, lines, lis, pin, want_lis, want_pin;
    };
    const Case cases[] = {
        {41, 20, 3, 0, 11, 8},  {41, 20, 11, 8, 19, 12}, {41, 20, 19, 12, 19, 12},  // page down
        {41, 5, 1, 0, 4, 0},                                                        //  short sequence
        {40, 5, 0, 0, 4, 0},    {40, 20, 3, 0, 19, 12},  {40, 20, 19, 12, 19, 12},  // last line
        {38, 20, 5, 2, 0, 0},   {38, 20, 17, 12, 9, 4},  {38, 20, 0, 0, 0, 0},      // page up
        {37, 20, 9, 4, 0, 0},   {37, 20, 0, 0, 0, 0},                               // first line
        {39, 20, 8, 8, 7, 7},   {39, 20, 9, 8, 8, 8},    {39, 20, 0, 0, 0, 0},      // line up
        {42, 20, 7, 0, 8, 1},   {42, 20, 3, 0, 4, 0},    {42, 20, 19, 12, 19, 12},  // line down
    };
    for (const Case& c : cases) {
        Lines(c.lines);
        lis = c.lis;
        pin = c.pin;
        PLA = 1;
        Azione(c.code);
        EXPECT_EQ(lis, c.want_lis) << "code " << c.code << " from " << c.lis << "/" << c.pin;
        EXPECT_EQ(pin, c.want_pin) << "code " << c.code << " from " << c.lis << "/" << c.pin;
        EXPECT_EQ(PLA, 1) << "moves do not stop playback";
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
        PLA = 0;
        Azione(44);
        EXPECT_EQ(PLA, 2);
        EXPECT_EQ(nli, c.want_nli);
        EXPECT_EQ(lis, c.want_lis);
        EXPECT_EQ(pin, c.want_pin);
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
    PLA = 1;
    push_key(kKeyEsc);
    Azione(48);
    EXPECT_EQ(nli, 12);
    EXPECT_EQ(PLA, 2) << "No still leaves playback stopped";
    push_key(kKeyEnter);
    Azione(48);
    EXPECT_EQ(nli, 0);
    EXPECT_EQ(lis, 0);
    EXPECT_EQ(pin, 0);
    EXPECT_EQ(rec[11].a[0], 11) << "the lines are not erased";
    EXPECT_STREQ(NomeS, "ARM1");
}

TEST_F(AzioneEditTest, EmptySequenceGuards) {
    const State before = StateNow();
    for (int code = 34; code <= 44; ++code) {
        Azione(code);
        EXPECT_TRUE(StateNow() == before) << code;
    }
    Azione(48);
    EXPECT_TRUE(StateNow() == before) << "no question on an empty sequence";
    push_key(kKeyEnter);
    Azione(50);
    EXPECT_TRUE(keyboard_empty()) << "message 1 shown";
    for (int code : {45, 46}) {
        push_key(kKeyEsc);
        Azione(code);
        EXPECT_TRUE(keyboard_empty()) << "line editor opened by " << code;
        EXPECT_EQ(nli, 0);
    }
}

TEST_F(AzioneEditTest, FullStoreRefusesInsertAndAppendWithoutStoppingPlayback) {
    Lines(kSequenceLines);
    for (int code : {45, 46}) {
        PLA = 1;
        push_key(kKeyEnter);
        push_key(kKeyEsc);  // would cancel an editor opened by mistake
        Azione(code);
        EXPECT_FALSE(keyboard_empty()) << "only the message box read a key";
        keyboard_reset();
        EXPECT_EQ(PLA, 1);
        EXPECT_EQ(nli, kSequenceLines);
    }
}

TEST_F(AzioneEditTest, EditAndSaveStopPlaybackFirst) {
    Lines(3);
    for (int code : {43, 50}) {
        PLA = 0;
        push_key(kKeyEsc);  // cancels the editor or the save dialog
        Azione(code);
        EXPECT_TRUE(keyboard_empty()) << code;
        EXPECT_EQ(PLA, 2) << code;
        EXPECT_EQ(nli, 3);
    }
}

}  // namespace
}  // namespace armpanel
