#include "backends/window/wait_schedule.h"

#include <gtest/gtest.h>

namespace armpanel {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// Waits asked at these moments, each of 1 ms, and the deadlines they get.
struct ScheduleCase {
    const char* name;
    std::int64_t asked_ns[4];
    std::int64_t due_ns[4];
};

constexpr ScheduleCase kCases[] = {
    // a pass whose waits return at once: the deadlines run on a millisecond each
    {"waits that do not sleep", {0, 10, 20, 30}, {1 * kMs, 2 * kMs, 3 * kMs, 4 * kMs}},
    // each wait ends late: the lateness is not added to the next deadline
    {"late ends", {0, kMs + 40'000, 2 * kMs + 90'000, 3 * kMs + 10'000}, {kMs, 2 * kMs, 3 * kMs, 4 * kMs}},
    // up to one wait late the schedule is kept; later, it starts again from the moment asked
    {"kept within a wait", {0, 2 * kMs, 3 * kMs + 1, 10 * kMs}, {kMs, 2 * kMs, 4 * kMs + 1, 11 * kMs}},
};

TEST(WaitSchedule, DeadlinesFollowTheScheduleNotTheWakeUps) {
    for (const ScheduleCase& c : kCases) {
        WaitSchedule s;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.next(c.asked_ns[i], 1), c.due_ns[i]) << c.name << ", wait " << i;
    }
}

TEST(WaitSchedule, AheadUntilTheLastDeadline) {
    WaitSchedule s;
    EXPECT_FALSE(s.ahead(0));  // nothing asked yet
    for (int k = 0; k < 54; ++k) s.next(5'000, 1);
    EXPECT_EQ(s.due_ns(), 5'000 + 54 * kMs);  // a pass of 54 waits takes 54 ms
    EXPECT_TRUE(s.ahead(5'000 + 54 * kMs - 1));
    EXPECT_FALSE(s.ahead(5'000 + 54 * kMs));
    // the next pass, woken 30 us late, keeps to the schedule
    EXPECT_EQ(s.next(5'000 + 54 * kMs + 30'000, 1), 5'000 + 55 * kMs);
}

}  // namespace
}  // namespace armpanel
