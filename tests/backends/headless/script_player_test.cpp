/*
 * Runs scripts against the fixture's simulated clock and checks when each step reaches a program
 * that polls, reads keys, reads the mouse or delays. script() loads a text, and those calls then
 * carry it forward while they move the clock, so each test plays the program with a small loop of
 * its own. The loops have no exit: ScriptEnded, thrown out of one of those calls, leaves them, and
 * run_until_script_ends catches it. Times are compared exactly where the polls are counted, and as
 * bounds elsewhere.
 */
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_host.h"
#include "picture/png_image.h"
#include "platform/card.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

// Adds two polling loops and a timed mouse read to the headless fixture. Both loops can also end
// by ScriptEnded, if the script runs out first.
class ScriptPlayer : public HeadlessTest {
protected:
    // Polls as an idle keyboard loop does until a key is waiting; returns the time.
    std::int64_t poll_until_key() {
        while (keyboard_empty()) host().poll(Poll::keyboard_empty);
        return now_us();
    }
    // The clock moves in whole polls, so it may stop a little after the time asked for, never
    // before it.
    void poll_until(std::int64_t us) {
        while (now_us() < us) host().poll(Poll::keyboard_empty);
    }
    struct Reading {
        std::int64_t us;
        unsigned buttons;
        int x, y;
    };
    Reading read_mouse() {
        REGS r{};
        // Function 3 of the DOS mouse interrupt returns the buttons in BX and the position in CX
        // and DX.
        r.x.ax = 3;
        int86(kMouseInterrupt, &r, &r);
        return {now_us(), r.x.bx, r.x.cx, r.x.dx};
    }
};

TEST_F(ScriptPlayer, HandsAKeyOnlyAfterThePreviousIsReadThenRunsOn) {
    script("key a b\n");
    // The very first poll hands over 'a', so only one poll's time has passed.
    EXPECT_EQ(poll_until_key(), kIdlePollUs);
    poll_until(4'000'000);  // 'a' left unread: 'b' must not come
    EXPECT_EQ(getch(), 'a');
    EXPECT_TRUE(keyboard_empty());
    std::int64_t read_at = now_us();
    // The gap to the next key counts from the read of 'a', not from the moment it was handed over
    // four seconds earlier.
    EXPECT_EQ(poll_until_key() - read_at, kKeyRunOnUs);
    EXPECT_EQ(getch(), 'b');
    read_at = now_us();
    // Ten gaps are ample for the end to come; the check after this one says that it must not come
    // before a single gap has passed.
    EXPECT_THROW(poll_until(read_at + 10 * kKeyRunOnUs), ScriptEnded);
    EXPECT_GE(now_us() - read_at, kKeyRunOnUs);
}

TEST_F(ScriptPlayer, GivesUpWaitingForAReadAfterFiveSeconds) {
    // Stops one poll before the time limit in the first round and right on it in the second, to
    // pin the limit to a single poll.
    for (bool past_timeout : {false, true}) {
        // The first round ends with 'b' handed over and not read; left there, it would be taken
        // for the 'a' of the second round.
        keyboard_reset();
        std::int64_t start = now_us();
        script("key a b\nwait 1\n");
        poll_until_key();
        // 'a' was handed at the first poll; 'b' is due 5 s + 0.1 s after it
        std::int64_t due = start + kIdlePollUs + kKeyReadTimeoutUs + kKeyRunOnUs;
        // Before the limit, reading 'a' leaves the buffer empty; at the limit 'b' has come in
        // behind the unread 'a'.
        poll_until(past_timeout ? due : due - kIdlePollUs);
        EXPECT_EQ(getch(), 'a');
        EXPECT_EQ(keyboard_empty(), !past_timeout) << (past_timeout ? "after" : "before") << " the timeout";
        run_until_script_ends([] { for (;;) delay(1); });
    }
}

TEST_F(ScriptPlayer, ExtendedKeysArriveWholeBeforeTheNextKey) {
    // The keyboard reader drains every waiting key after reading one: nothing may be lost.
    script("key F8 Down x\n");
    // Extended keys are recorded as 1000 plus their scan code, so F8 is 1066 and Down 1080. A key
    // already waiting behind another is recorded as a negative number, so one handed over too
    // early spoils the list.
    std::vector<int> got;
    run_until_script_ends([&] {
        for (;;) {
            if (!kbhit()) continue;
            int c = getch();
            got.push_back(c == 0 ? 1000 + getch() : c);
            while (kbhit()) got.push_back(-getch());
        }
    });
    EXPECT_EQ(got, (std::vector<int>{1066, 1080, 'x'}));
}

TEST_F(ScriptPlayer, AButtonChangeLastsTwoReadsAndATenthOfASecond) {
    script("click 10 20\n");
    std::vector<Reading> reads;
    EXPECT_TRUE(run_until_script_ends([&] { for (;;) reads.push_back(read_mouse()); }));
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads[0].buttons, 1u) << "the first read sees the press";
    EXPECT_EQ(reads[0].x, 10);
    EXPECT_EQ(reads[0].y, 20);
    std::size_t released = 0;
    while (released < reads.size() && reads[released].buttons == 1) ++released;
    ASSERT_LT(released, reads.size());
    // The press lasts from the first read that saw it, however many reads fall in between.
    EXPECT_GE(reads[released].us - reads[0].us, kButtonSettleUs);
    for (std::size_t i = released; i < reads.size(); ++i) EXPECT_EQ(reads[i].buttons, 0u) << i;
    // The release gets its time too before the script ends; one poll is allowed for, as the reads
    // only sample the clock.
    EXPECT_GE(reads.back().us - reads[released].us, kButtonSettleUs - kIdlePollUs);
}

TEST_F(ScriptPlayer, ASlowReaderStillSeesEveryChangeTwice) {
    script("press right\nrelease right\npress\nrelease\n");
    std::vector<unsigned> seen;
    run_until_script_ends([&] {
        for (;;) {
            seen.push_back(read_mouse().buttons);
            // A whole second between reads is far longer than the settle time, so here it is the
            // count of two reads that holds each change back.
            delay(1000);
        }
    });
    // Two reads each of right (2), none, left (1) and none.
    EXPECT_EQ(seen, (std::vector<unsigned>{2, 2, 0, 0, 1, 1, 0, 0}));
}

TEST_F(ScriptPlayer, HoldKeepsTheButtonDownForItsTime) {
    script("hold 3 4 2.5\n");
    std::int64_t up_at = -1;
    run_until_script_ends([&] {
        for (;;) {
            Reading r = read_mouse();
            // Keeps the first release only. If none is ever seen, the -1 fails the lower bound
            // below.
            if (r.buttons == 0 && up_at < 0) up_at = r.us;
            delay(10);
        }
    });
    EXPECT_GE(up_at, 2'500'000);
    // The loop reads about every 10 ms, so the release may be noticed late, but by less than two
    // rounds.
    EXPECT_LT(up_at, 2'500'000 + 20'000);
}

TEST_F(ScriptPlayer, WaitsThenSetsTheSimulatedCard) {
    script("wait 1.5\nsim 1 2 3 4 5 6\narm 9 9 9 9 9 9\nspeed 0\n");
    std::int64_t sim_at = -1;
    run_until_script_ends([&] {
        for (;;) {
            delay(1);
            // Channel 5 is the last of the six, set to 6 by the sim line.
            if (sim_at < 0 && card().simulator(5) == 6) sim_at = now_us();
        }
    });
    EXPECT_EQ(sim_at, 1'000 + 1'500'000) << "the wait begins at the first delay";
    // Ten more seconds at speed 0 must leave every axis where the arm line put it.
    card().advance(now_us() + 10'000'000);
    for (int i = 0; i < kCardAxes; ++i) EXPECT_EQ(card().feedback(i), 9) << "held at the arm position";

    script("speed instant\n");
    run_until_script_ends([] { for (;;) delay(1); });
    // With instant speed the feedback equals the output at once, without any time passing.
    pokeb(kCardSegment, kCardOutputs + 4, 77);
    EXPECT_EQ(card().feedback(4), 77);
}

TEST_F(ScriptPlayer, ShotPhotographsTheFrameThroughThePalette) {
    std::uint8_t* px = frame_pixels_mut();
    // Seven different colour indices in turn, so a shifted or wrongly coloured picture does not
    // compare equal.
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) px[i] = static_cast<std::uint8_t>(i % 7 * 2);
    frame_touch();
    const std::string path = temp_path("player_shot.png");
    // The second shot can't be written; it must be reported and counted without stopping the
    // script.
    script("shot " + path + "\nshot /nonexistent-folder/x\x1b[2J.png\n");
    ::testing::internal::CaptureStderr();
    run_until_script_ends([] { for (;;) delay(1); });
    // the failed one says why, its name escaped for the terminal
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "line 2: cannot write /nonexistent-folder/x\\x1b[2J.png: No such file or directory\n");
    RgbImage shot;
    ASSERT_TRUE(read_png(path, shot));
    EXPECT_EQ(shot.width, kScreenWidth);
    EXPECT_EQ(shot.height, kScreenHeight);
    EXPECT_EQ(shot.pixels, shot_frame());
    // Looks up one pixel, the fourth of the second row, straight from the index written above,
    // apart from the whole-frame comparison.
    EXPECT_EQ(shot.pixels[kScreenWidth + 3], frame_colour((kScreenWidth + 3) % 7 * 2));
    EXPECT_EQ(host().shot_failures(), 1);
    std::remove(path.c_str());
}

TEST_F(ScriptPlayer, EndsOnceThenOnlyKeepsTime) {
    host().poll(Poll::keyboard_empty);  // no script: nothing ends
    script("wait 0.01\n");
    // the wait begins at the first delay (3 ms in) and is over at the fifth (15 ms in);
    // the sixth finds the script ended
    EXPECT_THROW(for (;;) delay(3), ScriptEnded);
    // Six delays of 3 ms, after the one poll made before the script was loaded.
    EXPECT_EQ(now_us(), kIdlePollUs + 18'000);
    // The end is thrown once; later delays just add their time.
    delay(5);
    EXPECT_EQ(now_us(), kIdlePollUs + 23'000);
    script("");
    // An empty script is still a script, and ends at the next poll, here one made for the mouse.
    EXPECT_THROW(host().poll(Poll::mouse_read), ScriptEnded);
}

}  // namespace
}  // namespace armpanel
