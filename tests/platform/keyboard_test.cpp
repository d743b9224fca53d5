/*
 * Checks the key queue through its two readers: getch, which hands out one code per call, and
 * bioskey, which takes or peeks at a whole stroke. Strokes enter through a push, a script or the
 * host during a poll, and an empty queue makes the readers poll the host. The queue, a half-read
 * key and the insert state outlive a test body, so tests depend on a reset.
 */
#include "platform/keyboard.h"

#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_host.h"
#include "platform/host.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

using Keyboard = HeadlessTest;

TEST_F(Keyboard, DeliversCodesThroughGetchAndBioskey) {
    struct Case {
        const char* key;
        int ascii, scan;
        std::vector<int> getch;  // what successive getch calls return
    };
    // A stroke with ASCII code 0 takes two getch calls, first 0 and then the scan code; the others
    // take one.
    const Case cases[] = {
        {"a", 'a', 30, {'a'}},     {"A", 'A', 30, {'A'}},   {"Enter", 13, 28, {13}},
        {"Esc", 27, 1, {27}},      {"F1", 0, 59, {0, 59}},  {"F12", 0, 134, {0, 134}},
        {"Up", 0, 72, {0, 72}},    {"Del", 0, 83, {0, 83}},
    };
    for (const Case& c : cases) {
        push_key(c.ascii, c.scan);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.getch.size(); ++i) {
            // kbhit must also be true between the two halves of such a key.
            EXPECT_TRUE(kbhit()) << c.key << " code " << i;
            got.push_back(getch());
        }
        EXPECT_EQ(got, c.getch) << c.key;
        EXPECT_FALSE(kbhit()) << c.key;

        push_key(c.ascii, c.scan);
        // The scan code sits in the high byte: 'a' with scan code 30 gives 30 * 256 + 97 = 7777.
        // Argument 1 leaves the stroke queued, and 0 removes it.
        EXPECT_EQ(bioskey(1), c.scan << 8 | c.ascii) << c.key;
        EXPECT_EQ(bioskey(1), c.scan << 8 | c.ascii) << c.key << " peeked again";
        EXPECT_EQ(bioskey(0), c.scan << 8 | c.ascii) << c.key;
        EXPECT_EQ(bioskey(1), 0) << c.key;
    }
}

TEST_F(Keyboard, KeepsOrderAndDropsStrokesBeyondCapacity) {
    // One stroke too many: the newest is lost, and those already waiting keep their places.
    for (int i = 0; i < kKeyQueueCapacity + 1; ++i) push_key('a' + i, 30);
    for (int i = 0; i < kKeyQueueCapacity; ++i) EXPECT_EQ(getch(), 'a' + i);
    EXPECT_TRUE(keyboard_empty());
}

TEST_F(Keyboard, EmptyPollsMoveVirtualTimeOn) {
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(bioskey(1), 0);
    // Each of the two empty checks costs one idle step, so a program that spins on kbhit still
    // sees time pass.
    EXPECT_EQ(now_us(), 2 * kIdlePollUs);
}

TEST_F(Keyboard, InsertStrokeTogglesTheInsertStateAndIsQueued) {
    EXPECT_EQ(bioskey(2) & kInsertStateBit, 0);
    push_key(0, 82);
    EXPECT_EQ(bioskey(2) & kInsertStateBit, kInsertStateBit);
    push_key(0, 83);  // Del changes nothing
    EXPECT_TRUE(keyboard_insert());
    push_key(0, 82);
    EXPECT_FALSE(keyboard_insert());
    EXPECT_EQ(bioskey(0), 82 << 8);
    EXPECT_EQ(bioskey(0), 83 << 8);
    EXPECT_EQ(bioskey(0), 82 << 8);

    keyboard_set_insert(true);
    // Compared without a mask, so no other state bit may be set.
    EXPECT_EQ(bioskey(2), kInsertStateBit);
    // a full queue loses the stroke, but the state still changes
    for (int i = 0; i < kKeyQueueCapacity; ++i) push_key('x', 45);
    push_key(0, 82);
    EXPECT_FALSE(keyboard_insert());
}

TEST_F(Keyboard, ResetEmptiesQueueHalfReadKeyAndInsertState) {
    push_key(0, 59);
    push_key('a', 30);
    keyboard_set_insert(true);
    EXPECT_EQ(getch(), 0);  // F1's scan code is still due
    keyboard_reset();
    EXPECT_TRUE(keyboard_empty());
    EXPECT_FALSE(keyboard_insert());
    // A scan code left over from F1 would make this nonzero.
    EXPECT_EQ(kbhit(), 0);
}

// Records the host calls and pushes a key at the third empty poll.
class KeyAtThirdPoll final : public Host {
public:
    std::vector<Poll> polls;
    std::int64_t now_us() override { return 0; }
    void delay_ms(unsigned) override {}
    void poll(Poll what) override {
        polls.push_back(what);
        // The push happens inside the wait, and nothing else supplies a key here, so without it
        // the reader would go on polling.
        if (what == Poll::keyboard_empty && polls.size() == 3) keyboard_push('z', 44);
    }
    [[noreturn]] void end_program(int) override { throw 0; }
};

TEST(KeyboardWaiting, GetchAndBioskeyWaitOnTheHostThenReportTheRead) {
    using P = Poll;
    const std::vector<Poll> expected = {P::keyboard_empty, P::keyboard_empty, P::keyboard_empty,
                                        P::keyboard_read};
    for (int use_bioskey = 0; use_bioskey < 2; ++use_bioskey) {
        // No fixture clears the keyboard between the two rounds.
        keyboard_reset();
        KeyAtThirdPoll h;
        set_host(&h);
        int code = use_bioskey ? bioskey(0) : getch();
        // The host is local to the round, so it is detached before it goes out of scope.
        set_host(nullptr);
        EXPECT_EQ(code, use_bioskey ? (44 << 8 | 'z') : 'z');
        EXPECT_EQ(h.polls, expected) << (use_bioskey ? "bioskey(0)" : "getch");
    }
    keyboard_reset();
}

TEST_F(Keyboard, GetchWaitsForTheScriptedKey) {
    script("wait 0.5\nkey q\n");
    EXPECT_EQ(getch(), 'q');
    EXPECT_GE(now_us(), 500'000);
    // The key may be noticed a little late, but by less than two idle steps.
    EXPECT_LT(now_us(), 500'000 + 2 * kIdlePollUs);
}

}  // namespace
}  // namespace armpanel
