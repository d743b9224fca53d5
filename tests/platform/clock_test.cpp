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
    set_host(nullptr);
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
