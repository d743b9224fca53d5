// The window host's pacing of the card waits, on SDL's dummy video driver and the real clock:
// a card on the bus (a file standing in for /dev/mem) is waited for in real time; the simulated
// card's accesses are stamped with their places in the schedule and the next poll sleeps once.
#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include <sys/resource.h>

#include "backends/memcard/memory_card.h"
#include "backends/simcard/card_log.h"
#include "backends/simcard/simulated_card.h"
#include "backends/window/real_clock.h"
#include "backends/window/window_host.h"
#include "platform/card.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

constexpr int kPassWaits = 54;
constexpr std::int64_t kMsNs = 1'000'000;

class WindowPacing : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        host_ = std::make_unique<WindowHost>(1);
        ASSERT_TRUE(host_->error().empty()) << host_->error();
        set_host(host_.get());
    }
    void TearDown() override {
        set_card(nullptr);
        set_host(nullptr);
        host_.reset();
    }

    // The real time `f` took, and the times the thread slept in it (voluntary context switches;
    // a preemption is not one).
    struct Exchange {
        std::int64_t took_ns;
        long sleeps;
    };
    template <class F>
    static Exchange timed(F f) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_THREAD, &before);
        const std::int64_t start = RealClock::monotonic_ns();
        f();
        const std::int64_t took = RealClock::monotonic_ns() - start;
        ::getrusage(RUSAGE_THREAD, &after);
        return {took, after.ru_nvcsw - before.ru_nvcsw};
    }
    // A pass's card exchange: a wait before each write.
    Exchange exchange() {
        return timed([] {
            for (int k = 0; k < kPassWaits; ++k) {
                delay(1);
                pokeb(kCardSegment, kCardOutputs, static_cast<char>(k));
            }
        });
    }

    std::unique_ptr<WindowHost> host_;
};

TEST_F(WindowPacing, CardOnTheBusIsWaitedForInRealTime) {
    const ScratchFolder scratch("pacing");
    const fs::path mem = scratch / "mem";
    std::ofstream(mem, std::ios::binary).close();
    fs::resize_file(mem, kCardWindowBase + kCardWindowSize);
    MemoryCard physical(mem.string());
    ASSERT_TRUE(physical.ok()) << physical.error();
    CardLog log(physical);
    set_card(&log);
    const std::int64_t start_us = host_->now_us();
    const Exchange e = exchange();
    EXPECT_GE(e.took_ns, kPassWaits * kMsNs);
    EXPECT_GT(e.sleeps, 0) << "the waits did not sleep";
    ASSERT_EQ(log.entries().size(), std::size_t{kPassWaits});
    // the k-th access comes after k real milliseconds, by the clock
    for (std::size_t i = 0; i < log.entries().size(); ++i)
        EXPECT_GE(log.entries()[i].time_us - start_us, std::int64_t(i + 1) * 1000) << "access " << i;
}

// A card on the bus that stamps each access by the real clock.
class StampingCard : public CardWindow {
public:
    void write(unsigned, unsigned, std::uint8_t, std::int64_t) override { stamps.push_back(RealClock::monotonic_ns()); }
    std::uint8_t read(unsigned, unsigned, std::int64_t) override {
        stamps.push_back(RealClock::monotonic_ns());
        return 0;
    }
    std::vector<std::int64_t> stamps;
};

void work_for(std::int64_t ns) {
    for (const std::int64_t end = RealClock::monotonic_ns() + ns; RealClock::monotonic_ns() < end;) {
    }
}

// The program does some work between an access and its next wait (a trigger, then the sums
// before the first read): however much, no two accesses come closer than the wait asked, and
// no wait is shorter than asked, whatever the waits before it ended.
TEST_F(WindowPacing, CardOnTheBusNeverSeesAGapShorterThanTheWait) {
    StampingCard stamping;
    set_card(&stamping);
    constexpr std::int64_t kWorkNs[] = {0, 5'000, 300'000, 700'000, 950'000, 995'000, 1'200'000};
    std::vector<std::int64_t> wait_ns;
    for (int round = 0; round < 8; ++round)
        for (std::int64_t work : kWorkNs) {
            const std::int64_t asked = RealClock::monotonic_ns();
            delay(1);
            wait_ns.push_back(RealClock::monotonic_ns() - asked);
            (void)peekb(kCardSegment, kCardOutputs);
            work_for(work);
        }
    ASSERT_EQ(stamping.stamps.size(), wait_ns.size());
    int short_gaps = 0, short_waits = 0;
    std::int64_t least_gap = kMsNs, least_wait = kMsNs;
    for (std::size_t i = 0; i < wait_ns.size(); ++i) {
        short_waits += wait_ns[i] < kMsNs;
        least_wait = std::min(least_wait, wait_ns[i]);
        if (i == 0) continue;
        const std::int64_t gap = stamping.stamps[i] - stamping.stamps[i - 1];
        short_gaps += gap < kMsNs;
        least_gap = std::min(least_gap, gap);
    }
    EXPECT_EQ(short_gaps, 0) << "the shortest gap between accesses: " << least_gap << " ns";
    EXPECT_EQ(short_waits, 0) << "the shortest wait: " << least_wait << " ns";
}

TEST_F(WindowPacing, SimulatedCardIsStampedAndThePollSleepsOnce) {
    SimulatedCard sim;
    CardLog log(sim);
    set_card(&log);
    const std::int64_t start_us = host_->now_us();
    const std::int64_t start_ns = RealClock::monotonic_ns();
    const Exchange e = exchange();
    EXPECT_EQ(e.sleeps, 0) << "the waits slept";
    // the accesses carry the times their waits would have ended, a millisecond apart
    ASSERT_EQ(log.entries().size(), std::size_t{kPassWaits});
    for (std::size_t i = 1; i < log.entries().size(); ++i)
        EXPECT_EQ(log.entries()[i].time_us - log.entries()[i - 1].time_us, 1000) << "access " << i;
    EXPECT_GE(host_->now_us() - start_us, kPassWaits * 1000 - 1);  // the program sees the pass's time
    // the next pass begins when the schedule has come
    host_->poll(Poll::main_loop_pass);
    EXPECT_GE(RealClock::monotonic_ns() - start_ns, kPassWaits * kMsNs);
}

// The edit screen playing a sequence: a pass sends a line (its card waits), the passes after it
// only poll. Each of those sleeps at its poll, however soon after the line's waits it comes;
// none runs at once after the other while the program's clock stands still.
TEST_F(WindowPacing, PassesWithoutCardWaitsSleepEachAfterALine) {
    SimulatedCard sim;
    set_card(&sim);
    host_->graphics_mode(true);
    const auto pass = [&] {
        return timed([&] {
            host_->poll(Poll::main_loop_pass);
            host_->poll(Poll::keyboard_empty);
            host_->poll(Poll::mouse_read);
        });
    };
    for (int k = 0; k < 3; ++k) pass();  // the window's first picture and events taken
    for (int line = 0; line < 3; ++line) {
        (void)exchange();
        (void)pass();  // paced by the line's waits: it sleeps to their end
        for (int k = 0; k < 5; ++k) {
            const Exchange p = pass();
            EXPECT_GT(p.sleeps, 0) << "line " << line << ", pass " << k << " did not sleep";
        }
    }
}

// A quick click (press and release at once) on the control screen: the pass that sees the press
// sleeps to the schedule as always; the next one, whose button row looks again and finds the
// release, begins at once instead of a pass later, and the one after sleeps the time back. The
// card's accesses stay a millisecond apart all the while.
TEST_F(WindowPacing, AClickWaitingForItsSecondLookRunsThePassAtOnce) {
    SimulatedCard sim;
    CardLog log(sim);
    set_card(&log);
    host_->graphics_mode(true);
    const auto left_button = [] {  // the mouse as a button row reads it
        REGS r{};
        r.x.ax = 3;
        int86(kMouseInterrupt, &r, &r);
        return r.h.bl & 1u;
    };
    struct Pass {
        Exchange exchange;
        unsigned left;
    };
    const auto pass = [&] {
        unsigned left = 0;
        const Exchange e = timed([&] {
            host_->poll(Poll::main_loop_pass);
            host_->poll(Poll::keyboard_empty);
            left = left_button();
        });
        (void)exchange();
        return Pass{e, left};
    };
    for (int k = 0; k < 3; ++k) (void)pass();  // the window's first picture and events taken
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(host_->sdl_window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = e.button.y = 100;
        SDL_PushEvent(&e);
    }
    const Pass press = pass(), release = pass(), after = pass();
    EXPECT_EQ(press.left, 1u);
    EXPECT_GT(press.exchange.sleeps, 0) << "the press's pass slept to the schedule";
    EXPECT_EQ(release.left, 0u);
    EXPECT_EQ(release.exchange.sleeps, 0) << "the release's pass waited for the schedule";
    EXPECT_LT(release.exchange.took_ns, kPassWaits * kMsNs / 2);
    EXPECT_GT(after.exchange.sleeps, 0);
    EXPECT_GT(after.exchange.took_ns, kPassWaits * kMsNs) << "the time run ahead is slept back";
    const auto& entries = log.entries();
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_GE(entries[i].time_us - entries[i - 1].time_us, 1000) << "access " << i;
}

}  // namespace
}  // namespace armpanel
