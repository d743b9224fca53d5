/*
 * Checks the log of card accesses at three levels: the text of one line, the entries kept in
 * memory while a host drives the card, and the file on disk. A CardLog stands in front of a card,
 * and for a read it records the byte the card answered with.
 */
#include "backends/simcard/card_log.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "backends/simcard/simulated_card.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

TEST(CardLogLine, PrintsVirtualMillisecondsOpAddressAndByte) {
    struct Case {
        CardAccess access;
        const char* line;
    };
    // Times are given in microseconds and printed as milliseconds with three decimals, so 1
    // becomes 0.001. Segment, offset and byte are upper-case hex with leading zeros.
    const Case cases[] = {
        {{54'000, 'W', 0xD000, 0xE0, 0x80}, "54.000 W D000:00E0 80"},
        {{1, 'R', 0xD000, 0x11, 0x0A}, "0.001 R D000:0011 0A"},
        {{0, 'W', 0xD000, 0xE7, 0}, "0.000 W D000:00E7 00"},
        {{123'456'789, 'R', 0xD000, 0x10, 0xFF}, "123456.789 R D000:0010 FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(card_log_line(c.access), c.line);
}

using CardLogTest = HeadlessTest;

TEST_F(CardLogTest, RecordsEveryAccessAtTheHostsTimeWithTheValueRead) {
    advance_ms(3);
    pokeb(0xD000, 0xE6, 0x20);
    advance_ms(1);
    unsigned char v = peekb(0xD000, 0x11);
    // Entries carry the host's clock in microseconds: 3 ms is 3000, and one more millisecond makes
    // 4000.
    const std::vector<CardAccess> want = {{3000, 'W', 0xD000, 0xE6, 0x20}, {4000, 'R', 0xD000, 0x11, v}};
    EXPECT_EQ(card_log(), want);
    EXPECT_EQ(v, 128);
}

TEST(CardLogFile, WritesOneLinePerAccess) {
    SimulatedCard card;
    const std::string path = temp_path("card_log_test.log");
    {
        // The inner block ends the log's life before the file is read back and removed.
        CardLog log(card, false);
        ASSERT_TRUE(log.open(path.c_str()));
        log.write(0xD000, 0xE0, 0x80, 54'000);
        log.read(0xD000, 0x10, 54'500);
        EXPECT_TRUE(log.entries().empty()) << "kept out of memory when asked";
        log.flush();
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The 80 in the second line is the card's own answer: an arm that was never moved reads 128.
    EXPECT_EQ(text.str(), "54.000 W D000:00E0 80\n54.500 R D000:0010 80\n");
    std::remove(path.c_str());

    CardLog log(card);
    EXPECT_FALSE(log.open("/nonexistent-folder/x.log"));
}

}  // namespace
}  // namespace armpanel
