/*
 * Checks that clock() derives its ticks from the host's microseconds, that next_tick_us() finds
 * where a tick ends, and that delay() passes its milliseconds to the host.
 */
#include "platform/clock.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include "tests/support/manual_host.h"

namespace armpanel {
namespace {

TEST(Clock, CountsTicksOfOneEighteenPointTwoSecond) {
    ManualHost h;
    set_host(&h);
    struct Case { std::int64_t us; long ticks; };
    // tick k starts at k / 18.2 s
    for (Case c : {Case{0, 0}, Case{54'945, 0}, Case{54'946, 1}, Case{1'000'000, 18},
                   Case{10'000'000, 182}, Case{549'450, 9}, Case{549'451, 10}}) {
        h.now = c.us;
        EXPECT_EQ(clock(), c.ticks) << c.us << " us";
    }
    // The host is a local object, so it must be unset before it goes out of scope.
    set_host(nullptr);
}

TEST(Clock, NextTickIsTheFirstMicrosecondOfTheNextCount) {
    struct Case { std::int64_t us, next; };
    for (Case c : {Case{0, 54'946}, Case{54'945, 54'946}, Case{54'946, 109'891}, Case{999'999, 1'043'957}}) {
        EXPECT_EQ(next_tick_us(c.us), c.next) << c.us << " us";
        EXPECT_EQ(tick_at(c.next), tick_at(c.us) + 1) << c.us << " us";
        EXPECT_EQ(tick_at(c.next - 1), tick_at(c.us)) << c.us << " us";
    }
}

TEST(Clock, DelayWaitsOnTheHost) {
    ManualHost h;
    set_host(&h);
    delay(54);
    EXPECT_EQ(h.now, 54'000);
    set_host(nullptr);
}

}  // namespace
}  // namespace armpanel
