// The keyboard readers: one table of keys per screen, extended keys, unknown keys, typed-ahead keys.
#include <gtest/gtest.h>

#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

class GetKeyTest : public CoreTest {};

struct Key {
    int ascii, scan;  // ascii 0: an extended key
    int code;
};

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
        {'0', 11, 1},  {'P', 25, 0},  {'p', 25, 0},  {'1', 2, 3},   {'Q', 16, 2},  {'q', 16, 2},
        {'2', 3, 5},   {'W', 17, 4},  {'w', 17, 4},  {'3', 4, 7},   {'E', 18, 6},  {'e', 18, 6},
        {'4', 5, 9},   {'R', 19, 8},  {'r', 19, 8},  {'5', 6, 11},  {'T', 20, 10}, {'t', 20, 10},
        {'8', 9, 13},  {'I', 23, 12}, {'i', 23, 12}, {'9', 10, 15}, {'O', 24, 14}, {'o', 24, 14},
        {'H', 35, 17}, {'h', 35, 17}, {'L', 38, 16}, {'l', 38, 16}, {'K', 37, 19}, {'k', 37, 19},
        {'J', 36, 18}, {'j', 36, 18}, {13, 28, 22},  {27, 1, 24},   {' ', 57, -2},
        {0, 59, 31},   {0, 60, 32},   {0, 61, 33},   {0, 62, 25},   {0, 63, 26},   {0, 64, 27},
        {0, 65, 28},   {0, 66, 29},   {0, 67, 30},   {0, 68, 23},   {0, 133, 20},  {0, 134, 21},
        // not commands here
        {'6', 7, -1},  {'7', 8, -1},  {8, 14, -1},   {'a', 30, -1}, {0, 72, -1},   {0, 80, -1},
        {0, 75, -1},   {0, 77, -1},   {0, 71, -1},
    };
    ExpectKeys(keys, std::size(keys), GetKey);
}

TEST_F(GetKeyTest, EditScreenKeys) {
    const Key keys[] = {
        {13, 28, 43},  {8, 14, 46},   {27, 1, 47},   {' ', 57, -2},
        {0, 59, 34},   {0, 60, 35},   {0, 61, 36},   {0, 62, 48},   {0, 63, 49},   {0, 64, 50},
        {0, 65, 51},   {0, 66, 52},   {0, 67, 53},   {0, 71, 37},   {0, 72, 39},   {0, 73, 38},
        {0, 79, 40},   {0, 80, 42},   {0, 81, 41},   {0, 82, 45},   {0, 83, 44},
        // not commands here
        {'p', 25, -1}, {'0', 11, -1}, {'E', 18, -1}, {0, 68, -1},   {0, 133, -1},  {0, 134, -1},
        {0, 75, -1},   {0, 77, -1},
    };
    ExpectKeys(keys, std::size(keys), GetKey2);
}

TEST_F(GetKeyTest, NoKeyWaitingAnswersAtOnce) {
    EXPECT_EQ(GetKey(), -1);
    EXPECT_EQ(GetKey2(), -1);
}

TEST_F(GetKeyTest, KeysTypedAheadAreDropped) {
    struct Case {
        int (*reader)();
        Key first;
    };
    for (const Case& c : {Case{GetKey, {'q', 16, 2}}, Case{GetKey, {0, 66, 29}}, Case{GetKey2, {0, 80, 42}}}) {
        keyboard_push(c.first.ascii, c.first.scan);
        keyboard_push(0, 59);
        keyboard_push('0', 11);
        keyboard_push(13, 28);
        EXPECT_EQ(c.reader(), c.first.code);
        EXPECT_EQ(kbhit(), 0);
    }
}

// Through the main loop: one key a pass acts on the screen shown.
TEST_F(GetKeyTest, MainLoopActsOnTheKeyOfEachScreen) {
    script("key 0\nkey 1\nkey 1\nkey F8\nkey F1\n");
    ASSERT_TRUE(run_until_script_ends([] { for (;;) MainLoopPass(); }));
    EXPECT_EQ(pan.a[0], 128 + 5);
    EXPECT_EQ(pan.a[1], 128 + 10);
    EXPECT_EQ(MOD, 1);
    EXPECT_EQ(PLA, 2) << "F1 plays nothing with an empty sequence";
    EXPECT_EQ(CON, 0) << "F1 is not an arm-control key on the edit screen";
}

}  // namespace
}  // namespace armpanel
