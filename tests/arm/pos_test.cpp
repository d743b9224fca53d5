// The pose's card protocol (addresses, channel codes, order, 1 ms waits) and the reach rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "arm/pos.h"
#include "state/state.h"
#include "platform/card.h"
#include "platform/host.h"
#include "tests/support/manual_host.h"

namespace armpanel {
namespace {

// One access to the card as the test saw it: the time in microseconds, W or R, the address, and
// the byte written or answered.
struct Access {
    std::int64_t us;
    char op;
    unsigned segment, offset;
    unsigned value;
};

// Records every access; each read answers a fresh value, so a stale first read shows.
class RecordingCard final : public CardWindow {
public:
    std::vector<Access> log;
    // Counts up with each read, so no two reads in a case answer the same: the first axis sees 1
    // and 2, the last 11 and 12.
    unsigned next_read = 1;
    void write(unsigned s, unsigned o, std::uint8_t v, std::int64_t us) override {
        log.push_back({us, 'W', s, o, v});
    }
    std::uint8_t read(unsigned s, unsigned o, std::int64_t us) override {
        const auto v = static_cast<std::uint8_t>(next_read++);
        log.push_back({us, 'R', s, o, v});
        return v;
    }
};

class PosTest : public ::testing::Test {
protected:
    ManualHost host;
    RecordingCard card;
    void SetUp() override {
        // The pose reaches host and card through program-wide pointers, so both must be set before
        // a test calls it.
        set_host(&host);
        set_card(&card);
    }
    void TearDown() override {
        // Both pointers lead to members of this fixture and must be cleared before it is
        // destroyed.
        set_card(nullptr);
        set_host(nullptr);
    }
    // Every access at least 1 ms after the call began and after the one before it.
    void ExpectPaced() const {
        // Starts at 0, so the clock has to stand at 0 when the call under test begins.
        std::int64_t last = 0;
        for (const Access& a : card.log) {
            EXPECT_GE(a.us - last, 1000) << a.op << " " << std::hex << a.offset;
            last = a.us;
        }
    }
};

TEST_F(PosTest, SendWritesTheSixAxesInOrderAndNothingElse) {
    // The value 250 lies above the signed char range and 0 at the bottom, so a sign slip or a
    // skipped zero would show. The time byte 77 must not appear among the six writes.
    pos p{{10, 20, 30, 40, 250, 0}, 77};
    p.Send();
    ASSERT_EQ(card.log.size(), 6u);
    for (unsigned i = 0; i < kAxes; ++i) {
        const Access& a = card.log[i];
        EXPECT_EQ(a.op, 'W');
        EXPECT_EQ(a.segment, 0xD000u);
        EXPECT_EQ(a.offset, 0xE0u + i);
        EXPECT_EQ(a.value, p.a[i]);
    }
    ExpectPaced();
    // The call itself takes the time: six writes with 1 ms before each make at least 6000
    // microseconds.
    EXPECT_GE(host.now, 6000);
}

TEST_F(PosTest, ReadsSelectTriggerAndKeepTheSecondOfTwoReads) {
    struct Case {
        const char* name;
        // A pointer to the member function, so both read operations run through the same checks.
        void (pos::*op)();
        // What is written to 0xE6 to choose each axis: Feedback counts in the high four bits,
        // Learn in the low four.
        unsigned codes[kAxes];
        unsigned read_offset;
    };
    const Case cases[] = {
        {"Feedback", &pos::Feedback, {0x00, 0x10, 0x20, 0x30, 0x40, 0x50}, 0x11},
        {"Learn", &pos::Learn, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one card and one clock; without this reset the log size, the read
        // values and the pacing would carry over from the first.
        card.log.clear();
        card.next_read = 1;
        host.now = 0;
        pos p{{9, 9, 9, 9, 9, 9}, 42};
        (p.*c.op)();
        // Four accesses for each of six axes: select, trigger, read, read.
        ASSERT_EQ(card.log.size(), 24u);
        for (int i = 0; i < kAxes; ++i) {
            // Axis i owns entries 4i to 4i+3 of the log; axis 2, for example, has 8 to 11.
            const Access* a = &card.log[4 * static_cast<std::size_t>(i)];
            // The times stay 0 and are not compared, since pacing is checked separately. The read
            // rows take their values from the log; which one is kept is checked after the inner
            // loop.
            const Access expected[] = {
                {0, 'W', 0xD000, 0xE6, c.codes[i]},
                {0, 'W', 0xD000, 0xE7, 0},
                {0, 'R', 0xD000, c.read_offset, a[2].value},
                {0, 'R', 0xD000, c.read_offset, a[3].value},
            };
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(a[k].op, expected[k].op) << "axis " << i << " access " << k;
                EXPECT_EQ(a[k].segment, expected[k].segment);
                EXPECT_EQ(a[k].offset, expected[k].offset) << "axis " << i << " access " << k;
                EXPECT_EQ(a[k].value, expected[k].value) << "axis " << i << " access " << k;
            }
            // Axis 0 reads 1 then 2 and must hold 2; keeping the first read would leave 1.
            EXPECT_EQ(p.a[i], a[3].value) << "axis " << i << " keeps the second read";
        }
        EXPECT_EQ(p.t, 42) << "time byte untouched";
        ExpectPaced();
        EXPECT_GE(host.now, 24000);
    }
}

TEST_F(PosTest, CenterIsAllAxes128AndTimeZeroWithoutTheCard) {
    pos p{{0, 255, 1, 2, 3, 4}, 200};
    p.Center();
    for (int i = 0; i < kAxes; ++i) EXPECT_EQ(p.a[i], 128);
    EXPECT_EQ(p.t, 0);
    EXPECT_TRUE(card.log.empty());
}

// The reach rule on axes 3 and 4, and the closed-loop bound on the control screen.
TEST_F(PosTest, ValidAtTheBoundaries) {
    struct Case {
        unsigned char a[kAxes];
        int con, mod, step;
        // Taken as pose minus feedback, so the sign tells which side of the feedback the pose lies
        // on.
        int offset;  // distance of axis 2 from the feedback
        int valid;
    };
    // Pairs one unit apart pin each limit: sums of axes 3 and 4 from 130 to 380 pass, and
    // differences up to 160. With a step of 5 the closed-loop bound lets 15 through and stops 16,
    // either way.
    const Case cases[] = {
        {{128, 128, 128, 65, 65, 128}, 0, 0, 5, 0, 1},   // sum 130
        {{128, 128, 128, 65, 64, 128}, 0, 0, 5, 0, 0},   // sum 129
        {{128, 128, 128, 190, 190, 128}, 0, 0, 5, 0, 1}, // sum 380
        {{128, 128, 128, 191, 190, 128}, 0, 0, 5, 0, 0}, // sum 381
        {{128, 128, 128, 210, 50, 128}, 0, 0, 5, 0, 1},  // difference 160
        {{128, 128, 128, 211, 50, 128}, 0, 0, 5, 0, 0},  // difference 161
        {{128, 128, 128, 50, 211, 128}, 0, 0, 5, 0, 0},  // difference -161: no unsigned wrap
        {{128, 128, 128, 0, 0, 128}, 0, 0, 5, 0, 0},
        {{128, 128, 128, 255, 255, 128}, 0, 0, 5, 0, 0},
        {{0, 255, 0, 128, 128, 255}, 0, 0, 5, 0, 1},     // other axes have no limits
        {{255, 0, 255, 128, 128, 0}, 0, 0, 5, 0, 1},
        {{128, 128, 128, 128, 128, 128}, 1, 0, 5, 15, 1},
        {{128, 128, 128, 128, 128, 128}, 1, 0, 5, -15, 1},
        {{128, 128, 128, 128, 128, 128}, 1, 0, 5, 16, 0},
        {{128, 128, 128, 128, 128, 128}, 1, 0, 5, -16, 0},
        {{128, 128, 128, 128, 128, 128}, 1, 0, 1, 12, 0},  // bound follows the step
        {{128, 128, 128, 128, 128, 128}, 1, 1, 5, 16, 1},  // edit screen: no bound
        {{128, 128, 128, 128, 128, 128}, 0, 0, 5, 16, 1},
        {{128, 128, 128, 128, 128, 128}, 2, 0, 5, 16, 1},
        {{128, 128, 128, 65, 64, 128}, 1, 0, 5, 0, 0},   // the bound never makes it valid
    };
    for (const Case& c : cases) {
        pos p{};
        for (int i = 0; i < kAxes; ++i) p.a[i] = c.a[i];
        // The feedback equals the pose on every axis but 2, so only that axis can break the
        // closed-loop bound.
        for (int i = 0; i < kAxes; ++i) ret.a[i] = c.a[i];
        // An offset of 15 puts the feedback at 113 against a pose of 128; -16 puts it at 144.
        ret.a[2] = static_cast<unsigned char>(c.a[2] - c.offset);
        CON = c.con;
        MOD = c.mod;
        inc = c.step;
        EXPECT_EQ(p.Valid(), c.valid) << "a3 " << int{c.a[3]} << " a4 " << int{c.a[4]} << " CON " << c.con
                                      << " MOD " << c.mod << " inc " << c.step << " off " << c.offset;
    }
    // The check works from the stored feedback and never asks the card.
    EXPECT_TRUE(card.log.empty());
    // These are program-wide, so they are put back to zero for whichever test runs next.
    CON = MOD = inc = 0;
    ret = pos{};
}

}  // namespace
}  // namespace armpanel
