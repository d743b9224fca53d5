// One pass of the main loop: the card exchange of the control screen, automatic recording and
// playback, all on the virtual clock.
#include <gtest/gtest.h>

#include "core/actions.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

class MainLoopTest : public CoreTest {};

struct Expected {
    char op;
    unsigned offset;
    int value;  // -1: a read, any value
};

// Learn, Feedback, then Send of `sent`, as the card must see them.
std::vector<Expected> ExchangeOf(const pos& sent) {
    std::vector<Expected> e;
    for (int i = 0; i < kAxes; ++i)
        e.insert(e.end(), {{'W', 0xE6, i}, {'W', 0xE7, 0}, {'R', 0x10, -1}, {'R', 0x10, -1}});
    for (int i = 0; i < kAxes; ++i)
        e.insert(e.end(), {{'W', 0xE6, 0x10 * i}, {'W', 0xE7, 0}, {'R', 0x11, -1}, {'R', 0x11, -1}});
    for (unsigned i = 0; i < kAxes; ++i) e.push_back({'W', 0xE0u + i, sent.a[i]});
    return e;
}

TEST_F(MainLoopTest, ControlPassLearnsReadsBackAndSendsTheDrivingPose) {
    const std::uint8_t simulator[kCardAxes] = {11, 22, 33, 44, 55, 66};
    const std::uint8_t arm[kCardAxes] = {101, 102, 103, 104, 105, 106};
    card().set_speed(0);
    card().set_simulator(simulator);
    card().set_arm(arm);
    pan = pos{{130, 131, 132, 133, 134, 135}, 0};
    for (int con : {0, 1, 2}) {
        SCOPED_TRACE(con);
        CON = con;
        clear_card_log();
        const std::int64_t start = now_us();
        MainLoopPass();
        for (int i = 0; i < kAxes; ++i) {
            EXPECT_EQ(sim.a[i], simulator[i]);
            EXPECT_EQ(ret.a[i], arm[i]);
        }
        const std::vector<Expected> expected = ExchangeOf(con == 2 ? sim : pan);
        const std::vector<CardAccess>& log = card_log();
        ASSERT_EQ(log.size(), expected.size());
        std::int64_t last = start;
        for (std::size_t k = 0; k < log.size(); ++k) {
            EXPECT_EQ(log[k].op, expected[k].op) << k;
            EXPECT_EQ(log[k].segment, 0xD000u) << k;
            EXPECT_EQ(log[k].offset, expected[k].offset) << k;
            if (expected[k].value >= 0) {
                EXPECT_EQ(log[k].value, expected[k].value) << k;
            }
            EXPECT_GE(log[k].time_us - last, 1000) << "wait before access " << k;
            last = log[k].time_us;
        }
        EXPECT_GE(now_us() - start, 54'000);
    }
}

TEST_F(MainLoopTest, PausedControlPassLeavesTheCardAlone) {
    PAU = 1;
    for (int i = 0; i < 3; ++i) MainLoopPass();
    EXPECT_TRUE(card_log().empty());
}

TEST_F(MainLoopTest, EditScreenWithoutPlaybackLeavesTheCardAlone) {
    MOD = 1;
    Lines(3);
    for (int i = 0; i < 50; ++i) MainLoopPass();
    EXPECT_TRUE(card_log().empty());
}

// The k-th sample is due when k half seconds have passed since the start: ticks 10, 19, 28...
// and 92 for the tenth, as 91 ticks are exactly 5 s.
TEST_F(MainLoopTest, AutomaticSamplesAtHalfSecondsSinceTheStart) {
    ACQ = 1;
    tim = 7;
    Azione(kActRecordLine);  // by hand: time tim
    Azione(kActStartRecording);
    ASSERT_EQ(aut, 1);
    const long start = t1;
    const long thresholds[] = {10, 19, 28, 37, 46, 55, 64, 73, 82, 92};
    while (nli < 11) {
        MainLoopPass();
        ASSERT_LT(t2 - start, 100) << "samples late";
        int due = 1;
        for (long th : thresholds) due += (t2 - start >= th);
        EXPECT_EQ(nli, due) << "at tick " << t2 - start;
    }
    EXPECT_EQ(rec[0].t, 7);
    for (int i = 1; i < 11; ++i) {
        EXPECT_EQ(rec[i].t, 0) << i;
        EXPECT_TRUE(SameAxes(rec[i], sim)) << "the source chosen by ACQ";
    }
    EXPECT_EQ(nim, 10);
}

// The 500th line stops recording and shows "Memory is full" once; the loop then runs on.
TEST_F(MainLoopTest, AutomaticRecordingStopsAtTheFullStore) {
    nli = kSequenceLines - 1;
    Azione(kActStartRecording);
    t1 = clock() - 10;  // the first sample is due at once
    script("key x\nkey Esc\nwait 1\n");  // x reaches the loop, Esc the message box
    ASSERT_TRUE(run_until_script_ends([] { for (;;) MainLoopPass(); }));
    EXPECT_EQ(nli, kSequenceLines);
    EXPECT_EQ(aut, 0);
    EXPECT_EQ(nim, 0);
    ASSERT_FALSE(card_log().empty());
    EXPECT_GT(card_log().back().time_us, now_us() - 100'000) << "stuck in a second box";
}

struct Dwell {
    unsigned char t;
    long ticks;  // first tick count after which the line is left
};

// Every send happens at the first pass at which the line's time has passed.
TEST_F(MainLoopTest, PlaybackHoldsEachLineForItsTime) {
    for (Dwell d : {Dwell{0, 10}, Dwell{1, 19}, Dwell{2, 37}, Dwell{5, 92}}) {  // 5 s is 91 ticks exactly
        SCOPED_TRACE(int{d.t});
        MOD = 1;
        PLA = kPlayStopped;
        lis = pin = 0;
        Lines(3, d.t);
        clear_card_log();
        Azione(kActPlayLoop);
        ASSERT_EQ(PLA, kPlayLoop);
        std::vector<int> order;
        while (order.size() < 4) {
            const long before = t1;
            const std::size_t sends = Sent().size();
            MainLoopPass();
            if (Sent().size() != sends) {
                EXPECT_EQ(t2 - before, d.ticks);
                order.push_back(Sent().back().a[0]);
                EXPECT_EQ(order.back(), lis);
            }
            ASSERT_LE(t2 - before, d.ticks);
        }
        EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1})) << "loop: line 0 follows the last";
    }
}

TEST_F(MainLoopTest, PlaybackOnceStopsAfterTheLastLineWithoutSending) {
    struct Case {
        int lines, from;
        std::vector<int> sent;
    };
    for (const Case& c : {Case{3, 0, {1, 2}}, Case{3, 2, {}}, Case{10, 5, {6, 7, 8, 9}}}) {
        SCOPED_TRACE(c.from);
        MOD = 1;
        PLA = kPlayStopped;
        Lines(c.lines);
        lis = c.from;
        pin = 0;
        clear_card_log();
        Azione(kActPlayOnce);
        ASSERT_EQ(PLA, kPlayOnce);
        const std::int64_t limit = now_us() + 10'000'000;
        while (PLA == kPlayOnce && now_us() < limit) MainLoopPass();
        EXPECT_EQ(PLA, kPlayStopped);
        std::vector<int> sent;
        for (const pos& p : Sent()) sent.push_back(p.a[0]);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(lis, c.lines - 1);
        EXPECT_LE(pin, lis);
        EXPECT_GE(pin + 7, lis) << "the current line stays in the window";
    }
}

TEST_F(MainLoopTest, PlaybackLoopOfOneLineResendsItAfterEveryDwell) {
    MOD = 1;
    Lines(1, 1);
    Azione(kActPlayLoop);
    const std::int64_t start = now_us();
    while (Sent().size() < 3) MainLoopPass();
    EXPECT_EQ(lis, 0);
    for (const pos& p : Sent()) EXPECT_TRUE(SameAxes(p, rec[0]));
    EXPECT_GE(now_us() - start, 3'000'000);
}

TEST_F(MainLoopTest, PausedPlaybackDoesNotAdvance) {
    MOD = 1;
    Lines(3);
    Azione(kActPlayLoop);
    PAU = 1;
    const std::int64_t limit = now_us() + 2'000'000;
    while (now_us() < limit) MainLoopPass();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(lis, 0);
}

}  // namespace
}  // namespace armpanel
