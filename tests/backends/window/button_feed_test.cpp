/*
 * Checks how ButtonFeed hands mouse changes to a program that looks at the mouse only once per
 * pass. Changes go in through changed() and moved(), pass_begins() marks a new pass, and read()
 * settles what state() then shows. A short click must be seen pressed in one pass and released in
 * the next, without a backlog of old clicks building up. The readings() helper plays a list of
 * steps and returns the button states seen as digits.
 */
#include "backends/window/button_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace armpanel {
namespace {

constexpr std::int64_t kPassUs = 55'000;  // a pass of the control screen

}  // namespace

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// in the namespace of MouseState.
void PrintTo(const MouseState& s, std::ostream* os) { *os << "{" << s.buttons << " at " << s.x << "," << s.y << "}"; }

namespace {

// One step: 'd' left button down at (x, y), 'u' up, 'm' move, 'p' a pass (keyboard poll, then
// the driver read as the rows read it), 'r' a driver read alone.
struct Step {
    char op;
    int x = 0, y = 0;
};

// The buttons each 'p' and 'r' read, as a string of digits.
std::string readings(const std::vector<Step>& steps, std::vector<MouseState>* states = nullptr) {
    ButtonFeed feed;
    std::int64_t now = 0;
    unsigned buttons = 0;
    std::string seen;
    for (const Step& s : steps) {
        switch (s.op) {
        // The feed gets the whole button mask after the change, not just the button that changed,
        // so the mask is kept here between steps.
        case 'd': feed.changed(buttons |= 1u, s.x, s.y); break;
        case 'u': feed.changed(buttons &= ~1u, s.x, s.y); break;
        case 'm': feed.moved(s.x, s.y); break;
        case 'p':
            // Only a pass moves the clock, so an 'r' after it reads at the same time and within
            // the same pass.
            now += kPassUs;
            feed.pass_begins(now);
            [[fallthrough]];
        case 'r':
            feed.read(now);
            seen += static_cast<char>('0' + feed.state().buttons);
            if (states) states->push_back(feed.state());
            break;
        }
    }
    return seen;
}

TEST(ButtonFeed, EachStateIsReadByOnePassAndOnlyTheNewestClickWaits) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* seen;
    };
    const Step p{'p'}, d{'d'}, u{'u'}, r{'r'};
    // In the first row the press and release both arrive before the second pass, yet that pass
    // reads 1 and the next one 0. In the fourth row the second click comes while the first still
    // shows as pressed: the next pass reads the release, and no further press follows.
    const Case cases[] = {
        {"a click between two passes is seen pressed, then released", {p, d, u, p, p, p}, "0100"},
        {"a press held over passes", {p, d, p, p, u, p, p}, "01100"},
        {"five quick clicks: only the newest", {p, d, u, d, u, d, u, d, u, d, u, p, p, p}, "0100"},
        {"a click while the previous one shows completes that one", {p, d, u, p, d, u, p, p}, "0100"},
        {"a click while a press is held: release, then the click", {p, d, p, u, d, u, p, p, p}, "01000"},
        {"a second read in the same pass sees the same state", {p, d, u, p, r, r, p, r}, "011100"},
        {"a pass that read nothing keeps the state for the next", {d, u, p, r, p, p}, "1100"},
    };
    for (const Case& c : cases) EXPECT_EQ(readings(c.steps), c.seen) << c.name;
}

TEST(ButtonFeed, AClickKeepsItsPlaceUntilItsPassesHaveReadIt) {
    std::vector<MouseState> states;
    readings({{'p'}, {'m', 1, 1}, {'d', 10, 10}, {'u', 10, 12}, {'m', 50, 50}, {'p'}, {'p'}, {'p'}}, &states);
    // The press and the release each keep the place where they happened. The later move to 50,50
    // shows only once both have been read, and the early one to 1,1 is overtaken by the press.
    const std::vector<MouseState> want{{0, 0, 0}, {1, 10, 10}, {0, 10, 12}, {0, 50, 50}};
    EXPECT_EQ(states, want);
}

TEST(ButtonFeed, MotionWithNothingWaitingShowsAtOnce) {
    std::vector<MouseState> states;
    readings({{'p'}, {'m', 5, 6}, {'r'}, {'d', 5, 6}, {'m', 7, 8}, {'r'}}, &states);
    // The last read comes without a new pass, so it shows neither the press nor the move to 7,8
    // made after it.
    const std::vector<MouseState> want{{0, 0, 0}, {0, 5, 6}, {0, 5, 6}};
    EXPECT_EQ(states, want) << "a press waiting for its pass pins the place";
}

TEST(ButtonFeed, ALoopThatNeverPollsTheKeyboardStillMovesOn) {
    ButtonFeed feed;
    feed.changed(1, 0, 0);
    feed.changed(0, 0, 0);
    std::string seen;
    for (std::int64_t t : {std::int64_t{0}, std::int64_t{10000}, kLongestPassUs, kLongestPassUs + 10000, 2 * kLongestPassUs}) {
        feed.read(t);
        seen += static_cast<char>('0' + feed.state().buttons);
    }
    // With no pass_begins(), a state gives way once kLongestPassUs has gone by: the press shows
    // from the third read and the release from the fifth, one such span later.
    EXPECT_EQ(seen, "00110");
}

TEST(ButtonFeed, AFullQueueKeepsTheNewestChange) {
    ButtonFeed feed;
    // right button held while the left one clicks: states alternate 2, 3, 2, 3 ...
    for (int k = 0; k < 3 * kButtonStatesWaiting; ++k) feed.changed(k % 2 == 0 ? 2u : 3u, 0, 0);
    // However many changes come in, no more than two states wait, enough for one press and its
    // release.
    EXPECT_LE(feed.waiting(), 2);
    std::string seen;
    for (std::int64_t t = 1; t <= 3; ++t) {
        feed.pass_begins(t * kPassUs);
        feed.read(t * kPassUs);
        seen += static_cast<char>('0' + feed.state().buttons);
    }
    // The two newest states come out one per pass, and the last then stays, as the right button is
    // still held.
    EXPECT_EQ(seen, "233");
}

}  // namespace
}  // namespace armpanel
