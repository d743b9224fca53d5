// The keyboard readers: one table of keys per screen, extended keys, unknown keys, typed-ahead keys.
#include <gtest/gtest.h>

#include "core/actions.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

class GetKeyTest : public CoreTest {};

// Two constructors let one table mix plain character keys, written as ascii and scan, with the
// named key constants.
struct Key {
    int ascii, scan;  // ascii 0: an extended key
    int code;
    constexpr Key(int a, int s, int c) : ascii(a), scan(s), code(c) {}
    constexpr Key(const NamedKey& k, int c) : ascii(k.ascii), scan(k.scan), code(c) {}
};

// Puts in one key at a time and asks the given reader for its code. The reader is a parameter so
// that both screens share the check. The buffer must be empty afterwards, for keys without a
// meaning as well, or the remains would be taken for the next key.
void ExpectKeys(const Key* keys, std::size_t n, int (*reader)()) {
    for (std::size_t k = 0; k < n; ++k) {
        const Key& key = keys[k];
        keyboard_push(key.ascii, key.scan);
        EXPECT_EQ(reader(), key.code) << "ascii " << key.ascii << " scan " << key.scan;
        EXPECT_EQ(kbhit(), 0) << "nothing left behind by ascii " << key.ascii << " scan " << key.scan;
    }
}

TEST_F(GetKeyTest, ControlScreenKeys) {
    const Key keys[] = {
        {'0', 11, jog_up(0)}, {'P', 25, jog_down(0)}, {'p', 25, jog_down(0)}, {'1', 2, jog_up(1)},
        {'Q', 16, jog_down(1)}, {'q', 16, jog_down(1)}, {'2', 3, jog_up(2)}, {'W', 17, jog_down(2)},
        {'w', 17, jog_down(2)}, {'3', 4, jog_up(3)}, {'E', 18, jog_down(3)}, {'e', 18, jog_down(3)},
        {'4', 5, jog_up(4)}, {'R', 19, jog_down(4)}, {'r', 19, jog_down(4)}, {'5', 6, jog_up(5)},
        {'T', 20, jog_down(5)}, {'t', 20, jog_down(5)}, {'8', 9, kActTogetherUp},
        {'I', 23, kActTogetherDown}, {'i', 23, kActTogetherDown}, {'9', 10, kActApartUp},
        {'O', 24, kActApartDown}, {'o', 24, kActApartDown}, {'H', 35, kActStepUp}, {'h', 35, kActStepUp},
        {'L', 38, kActStepDown}, {'l', 38, kActStepDown}, {'K', 37, kActTimeUp}, {'k', 37, kActTimeUp},
        {'J', 36, kActTimeDown}, {'j', 36, kActTimeDown}, {kKeyEnter, kActRecordLine}, {kKeyEsc, kActExit},
        {kKeySpace, kActMouseShape}, {kKeyF1, kActOpenLoop}, {kKeyF2, kActClosedLoop},
        {kKeyF3, kActSimulatorDrives}, {kKeyF4, kActRecordPanel}, {kKeyF5, kActRecordSimulator},
        {kKeyF6, kActRecordFeedback}, {kKeyF7, kActControlScreen}, {kKeyF8, kActEditScreen},
        {kKeyF9, kActPause}, {kKeyF10, kActReset}, {kKeyF11, kActStartRecording},
        {kKeyF12, kActStopRecording},
        // not commands here
        {'6', 7, kActNone}, {'7', 8, kActNone}, {kKeyBackspace, kActNone}, {'a', 30, kActNone},
        {kKeyUp, kActNone}, {kKeyDown, kActNone}, {kKeyLeft, kActNone}, {kKeyRight, kActNone},
        {kKeyHome, kActNone},
    };
    ExpectKeys(keys, std::size(keys), GetKey);
}

TEST_F(GetKeyTest, EditScreenKeys) {
    // The same key can mean something else here: F1 plays once instead of opening the loop, and
    // Enter edits a line instead of recording one. The jog keys have no meaning on this screen.
    const Key keys[] = {
        {kKeyEnter, kActEditLine}, {kKeyBackspace, kActAppendLine}, {kKeyEsc, kActEditExit},
        {kKeySpace, kActMouseShape}, {kKeyF1, kActPlayOnce}, {kKeyF2, kActPlayLoop}, {kKeyF3, kActPlayStop},
        {kKeyF4, kActNewSequence}, {kKeyF5, kActLoad}, {kKeyF6, kActSave}, {kKeyF7, kActEditControlScreen},
        {kKeyF8, kActEditEditScreen}, {kKeyF9, kActEditPause}, {kKeyHome, kActFirstLine},
        {kKeyUp, kActLineUp}, {kKeyPgUp, kActPageUp}, {kKeyEnd, kActLastLine}, {kKeyDown, kActLineDown},
        {kKeyPgDn, kActPageDown}, {kKeyIns, kActInsertLine}, {kKeyDel, kActDeleteLine},
        // not commands here
        {'p', 25, kActNone}, {'0', 11, kActNone}, {'E', 18, kActNone}, {kKeyF10, kActNone},
        {kKeyF11, kActNone}, {kKeyF12, kActNone}, {kKeyLeft, kActNone}, {kKeyRight, kActNone},
    };
    ExpectKeys(keys, std::size(keys), GetKey2);
}

// Both readers must return kActNone on an empty buffer instead of waiting, because the main loop
// calls for keys on each pass and has other work to do.
TEST_F(GetKeyTest, NoKeyWaitingAnswersAtOnce) {
    EXPECT_EQ(GetKey(), kActNone);
    EXPECT_EQ(GetKey2(), kActNone);
}

TEST_F(GetKeyTest, KeysTypedAheadAreDropped) {
    struct Case {
        int (*reader)();
        Key first;
    };
    // The first key is a plain character in one case and an extended key in the others, since both
    // kinds must empty the buffer.
    for (const Case& c : {Case{GetKey, {'q', 16, jog_down(1)}}, Case{GetKey, {kKeyF8, kActEditScreen}},
                          Case{GetKey2, {kKeyDown, kActLineDown}}}) {
        keyboard_push(c.first.ascii, c.first.scan);
        // Each of these three has a meaning to at least one reader, yet only the first key may
        // count and the rest are thrown away.
        keyboard_push(kKeyF1.ascii, kKeyF1.scan);
        keyboard_push('0', 11);
        keyboard_push(kKeyEnter.ascii, kKeyEnter.scan);
        EXPECT_EQ(c.reader(), c.first.code);
        EXPECT_EQ(kbhit(), 0);
    }
}

// Through the main loop: one key a pass acts on the screen shown.
TEST_F(GetKeyTest, MainLoopActsOnTheKeyOfEachScreen) {
    // With the starting step of 5, one 0 brings axis 0 to 133 and two presses of 1 bring axis 1 to
    // 138. F8 then changes the screen, so the F1 after it goes to the reader of the edit screen.
    script("key 0\nkey 1\nkey 1\nkey F8\nkey F1\n");
    // The loop has no end of its own; the end of the script breaks it off, and only then can the
    // state be checked.
    ASSERT_TRUE(run_until_script_ends([] { for (;;) MainLoopPass(); }));
    EXPECT_EQ(pan.a[0], 128 + 5);
    EXPECT_EQ(pan.a[1], 128 + 10);
    EXPECT_EQ(MOD, 1);
    EXPECT_EQ(PLA, kPlayStopped) << "F1 plays nothing with an empty sequence";
    EXPECT_EQ(CON, 0) << "F1 is not an arm-control key on the edit screen";
}

}  // namespace
}  // namespace armpanel
