/*
 * Drives the simulated card through the same register writes and reads the program makes, and
 * checks what comes back. A write to an output register sets an axis's target, the arm moves
 * toward it by the time passed in, and the place reached is read back through the select, trigger
 * and value registers or asked of the card directly. Times are microseconds made up by the test,
 * so nothing waits and a position follows from speed times elapsed time. Each test builds its own
 * card, so no state passes between them.
 */
#include "backends/simcard/simulated_card.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

// Reads one channel as the program does: select, trigger, read.
std::uint8_t channel(SimulatedCard& card, std::uint8_t code, unsigned reg, std::int64_t t = 0) {
    card.write(kCardSegment, kCardSelect, code, t);
    card.write(kCardSegment, kCardTrigger, 0, t);
    return card.read(kCardSegment, reg, t);
}

TEST(SimulatedCard, StartsWithEveryAxisAndChannelAtTheCentre) {
    SimulatedCard card;
    for (int i = 0; i < kCardAxes; ++i) {
        EXPECT_EQ(channel(card, feedback_code(i), kCardFeedbackValue), 128) << i;
        EXPECT_EQ(channel(card, static_cast<std::uint8_t>(i), kCardSimulatorValue), 128) << i;
    }
}

TEST(SimulatedCard, SelectCodeChoosesSimulatorByLowNibbleAndFeedbackByHighNibble) {
    SimulatedCard card;
    const std::uint8_t sim[kCardAxes] = {10, 11, 12, 13, 14, 15};
    const std::uint8_t arm[kCardAxes] = {20, 21, 22, 23, 24, 25};
    card.set_simulator(sim);
    card.set_arm(arm);
    // At speed 0 the arm stays on the six values just set instead of heading for the outputs,
    // which still stand at 128.
    card.set_speed(0);
    struct Case {
        std::uint8_t code;
        int simulator, feedback;
    };
    // Code 0x23 reads simulator 3 (13) from its low nibble and feedback 2 (22) from its high one.
    // A nibble of 6 or 15 names no axis and reads 0xFF without spoiling the other half: 0x06 still
    // gives feedback 20.
    for (Case c : {Case{0x00, 10, 20}, Case{0x23, 13, 22}, Case{0x50, 10, 25}, Case{0x05, 15, 20},
                   Case{0x06, 0xFF, 20}, Case{0x60, 10, 0xFF}, Case{0xFF, 0xFF, 0xFF}}) {
        EXPECT_EQ(channel(card, c.code, kCardSimulatorValue), c.simulator) << std::hex << int(c.code);
        EXPECT_EQ(channel(card, c.code, kCardFeedbackValue), c.feedback) << std::hex << int(c.code);
    }
}

// A servo held beside the program (a calibration) ignores the program's writes; let go, it
// stays until the program commands that axis something new.
TEST(SimulatedCard, AHeldAxisIsTheUsersUntilTheProgramSaysSomethingNew) {
    SimulatedCard card;
    card.set_instant();
    card.write(kCardSegment, kCardOutputs + 1, 100, 0);
    card.hold_axis(1, 170);
    EXPECT_EQ(card.output(1), 170);
    card.write(kCardSegment, kCardOutputs + 1, 100, 1000);  // the program's pass, unchanged
    card.write(kCardSegment, kCardOutputs + 1, 90, 2000);   // and changed: set aside while held
    card.write(kCardSegment, kCardOutputs + 2, 40, 2000);   // the other axes go on as ever
    EXPECT_EQ(card.output(1), 170);
    EXPECT_EQ(card.output(2), 40);
    card.hold_axis(1, std::nullopt);
    // The 90 written at 2 ms was set aside but remembered as the program's last word, so repeating
    // it is no new command; compared with the 100 from before the hold, it would move the axis
    // here.
    card.write(kCardSegment, kCardOutputs + 1, 90, 3000);  // what it said while held: no move
    EXPECT_EQ(card.output(1), 170);
    EXPECT_EQ(card.feedback(1), 170);
    card.write(kCardSegment, kCardOutputs + 1, 95, 4000);  // a new command takes it
    EXPECT_EQ(card.output(1), 95);
}

TEST(SimulatedCard, ArmMovesTowardTheOutputAtItsSpeed) {
    struct Case {
        double speed;
        std::uint8_t target;
        std::int64_t at_us;
        int feedback;
    };
    // From the centre, 128, at 100 units a second: half a second gives 178, a quarter of a second
    // downward gives 103, and three seconds stop at the target 228 rather than 428.
    const Case cases[] = {
        {100, 228, 500'000, 178},  {100, 228, 1'000'000, 228}, {100, 228, 3'000'000, 228},  // no overshoot
        {100, 28, 250'000, 103},   {40, 200, 1'000'000, 168},  {0, 255, 10'000'000, 128},   // 0 holds
    };
    for (const Case& c : cases) {
        SimulatedCard card;
        card.set_speed(c.speed);
        card.write(kCardSegment, kCardOutputs + 2, c.target, 0);
        EXPECT_EQ(channel(card, 0x20, kCardFeedbackValue, c.at_us), c.feedback)
            << "speed " << c.speed << " target " << int(c.target) << " at " << c.at_us;
        EXPECT_EQ(channel(card, 0x00, kCardFeedbackValue, c.at_us), 128) << "other axes stay";
    }
}

TEST(SimulatedCard, MotionUsesOnlyTheAccessTimes) {
    SimulatedCard card;
    card.write(kCardSegment, kCardOutputs, 228, 1'000'000);  // the arm starts moving at 1 s
    // No speed was set, so the default of 100 units a second applies: half a second after the
    // write the arm is at 178. Worked out afresh for 1.2 s it would be 148, but the earlier time
    // gets the place already reached.
    EXPECT_EQ(channel(card, 0x00, kCardFeedbackValue, 1'500'000), 178);
    EXPECT_EQ(channel(card, 0x00, kCardFeedbackValue, 1'200'000), 178) << "time never runs back";
}

// The arm follows its targets by the time handed to it: followed every millisecond by a view, or
// only read now and then, it is at the same place at the same time, to the last bit.
TEST(SimulatedCard, TheArmIsWhereTheClockSaysHoweverOftenItIsFollowed) {
    SimulatedCard followed, asked;
    for (SimulatedCard* card : {&followed, &asked}) {
        card->set_speed(37.5);
        card->write(kCardSegment, kCardOutputs + 1, 250, 0);
        card->write(kCardSegment, kCardOutputs + 4, 3, 0);
    }
    // A whole number of milliseconds, so the loop below meets this time exactly and both cards
    // turn at the same instant.
    const std::int64_t retarget_us = 1'234'000;  // axis 1 turns back half way
    for (std::int64_t t = 0; t <= 3'000'000; t += 1'000) {
        followed.follow(t);
        if (t == retarget_us) followed.write(kCardSegment, kCardOutputs + 1, 20, t);
    }
    // Nothing has touched this card since time 0, so the write itself must first carry the arm to
    // 1.234 s under the old target and only then take the new one.
    asked.write(kCardSegment, kCardOutputs + 1, 20, retarget_us);
    EXPECT_EQ(channel(asked, 0x10, kCardFeedbackValue, 3'000'000), followed.feedback(1));
    for (int axis : {1, 4}) EXPECT_EQ(asked.position(axis), followed.position(axis)) << axis;
    // Up 46.275 units to 174.275, then down 66.225 to 108.05. Neither 250 nor 20 is reached, and
    // axis 4 is at 15.5 on its way to 3, so no stop at a target hides an error in the timing.
    EXPECT_DOUBLE_EQ(followed.position(1), 128 + 37.5 * 1.234 - 37.5 * (3.0 - 1.234));
    EXPECT_DOUBLE_EQ(followed.seen_feedback(4), 128 - 37.5 * 3.0);
}

TEST(SimulatedCard, AFrozenArmThawedMovesOnFromWhereItStood) {
    SimulatedCard card({CardFault::frozen});
    card.write(kCardSegment, kCardOutputs, 228, 0);
    // Following while frozen uses up the two seconds without moving the arm; were they made up
    // after the thaw, it would already stand at its target, 228.
    card.follow(2'000'000);
    card.set_fault(CardFault::none);
    card.follow(2'500'000);
    EXPECT_EQ(card.feedback(0), 178) << "half a second of motion, none of the frozen two";
}

TEST(SimulatedCard, InstantFollowsEveryOutputAtOnce) {
    SimulatedCard card;
    card.write(kCardSegment, kCardOutputs + 1, 40, 0);
    card.set_instant();
    EXPECT_EQ(card.feedback(1), 40) << "catches up when switched on";
    card.write(kCardSegment, kCardOutputs + 1, 250, 10);
    EXPECT_EQ(channel(card, 0x10, kCardFeedbackValue, 10), 250);
    // The write and the read below share time 20, so at a finite speed the arm has had no time to
    // leave 250; were instant still on, it would read 0.
    card.set_speed(100);
    card.write(kCardSegment, kCardOutputs + 1, 0, 20);
    EXPECT_EQ(channel(card, 0x10, kCardFeedbackValue, 20), 250) << "a speed ends instant";
}

TEST(SimulatedCard, ArmPutElsewhereMovesBackTowardTheOutput) {
    SimulatedCard card;
    const std::uint8_t arm[kCardAxes] = {0, 0, 0, 0, 0, 0};
    // Only the arm is put at 0; the outputs keep their 128, which pulls it back by 100 units in
    // the first second at the default speed.
    card.set_arm(arm);
    EXPECT_EQ(channel(card, 0x30, kCardFeedbackValue, 0), 0);
    EXPECT_EQ(channel(card, 0x30, kCardFeedbackValue, 1'000'000), 100);
}

TEST(SimulatedCard, FrozenFeedbackStopsFollowing) {
    SimulatedCard card({CardFault::frozen});
    card.write(kCardSegment, kCardOutputs, 200, 0);
    EXPECT_EQ(channel(card, 0x00, kCardFeedbackValue, 5'000'000), 128);
    card.set_instant();
    card.write(kCardSegment, kCardOutputs, 10, 5'000'000);
    EXPECT_EQ(channel(card, 0x00, kCardFeedbackValue, 5'000'000), 128);
    EXPECT_EQ(channel(card, 0x00, kCardSimulatorValue, 5'000'000), 128) << "the simulator still answers";
}

TEST(SimulatedCard, NoiseStaysWithinItsBoundAndRepeatsForASeed) {
    auto readings = [](CardOptions options, std::uint8_t axis_value) {
        SimulatedCard card(options);
        const std::uint8_t arm[kCardAxes] = {axis_value, 0, 0, 0, 0, 0};
        card.set_arm(arm);
        // The output is still 128, so a speed of 0 keeps the arm at axis_value and leaves the
        // noise as the only thing that varies between readings.
        card.set_speed(0);
        std::vector<int> got;
        for (int i = 0; i < 200; ++i) got.push_back(channel(card, 0x00, kCardFeedbackValue));
        return got;
    };
    std::vector<int> a = readings({CardFault::noise, 3, 7}, 100);
    EXPECT_EQ(a, readings({CardFault::noise, 3, 7}, 100));
    EXPECT_NE(a, readings({CardFault::noise, 3, 8}, 100));
    int lo = 255, hi = 0;
    for (int v : a) lo = std::min(lo, v), hi = std::max(hi, v);
    EXPECT_EQ(lo, 97);
    EXPECT_EQ(hi, 103);
    for (int v : readings({CardFault::noise, 3, 7}, 254)) EXPECT_LE(v, 255);
    for (int v : readings({CardFault::noise, 3, 7}, 1)) EXPECT_GE(v, 0);
}

TEST(SimulatedCard, IgnoresOtherAddresses) {
    SimulatedCard card;
    card.write(0xC000, kCardOutputs, 0, 0);
    card.write(kCardSegment, 0x10, 0, 0);  // a read register
    card.set_instant();
    EXPECT_EQ(card.output(0), 128);
    EXPECT_EQ(card.read(0xC000, kCardFeedbackValue, 0), 0xFF);
    EXPECT_EQ(card.read(kCardSegment, kCardOutputs, 0), 0xFF);
}

// An arm mounted otherwise than its files say: the servo of an axis offset, turned the other way
// round, or at another scale. The program's outputs move the shaft as before; the feedback and the
// arm window's solid arm read where the servo truly stands.
TEST(SimulatedCard, ATrueMountMovesTheFeedbackNotTheOutputs) {
    struct Case {
        const char* what;
        TrueMount mount;
        int output;
        double truly;
    };
    // The expected places fit 128 + (output - 128) * scale + offset, stopped at 255: output 28
    // with 1.2 and -3 gives 128 - 120 - 3 = 5. A bow adds 8 * (1 - d * d), where d is the distance
    // from the centre as a share of half the travel: 64 is half way out, so 64 + 6 = 70.
    const Case cases[] = {
        {"as the files say", {}, 200, 200},
        {"ten units on", {10, 1}, 200, 210},
        {"the other way round", {0, -1}, 200, 56},
        {"a fifth more travel, off by three", {-3, 1.2}, 28, 5},
        {"held at the end of its travel", {40, 1}, 250, 255},
        {"bowed: 8 units out at the middle", {0, 1, 8}, 128, 136},
        {"bowed: three quarters of it half way out", {0, 1, 8}, 64, 70},
        {"bowed: none at the end", {0, 1, 8}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedCard card;
        card.set_instant();
        card.set_true_mount(2, c.mount);
        card.write(kCardSegment, kCardOutputs + 2, static_cast<std::uint8_t>(c.output), 0);
        EXPECT_EQ(card.output(2), c.output);
        EXPECT_DOUBLE_EQ(card.position(2), c.output) << "the shaft goes where it is sent";
        EXPECT_DOUBLE_EQ(card.true_position(2), c.truly);
        EXPECT_DOUBLE_EQ(card.seen_feedback(2), c.truly);
        EXPECT_EQ(channel(card, feedback_code(2), kCardFeedbackValue), static_cast<int>(std::lround(c.truly)));
        EXPECT_EQ(channel(card, feedback_code(1), kCardFeedbackValue), 128) << "the other axes as they were";
    }
}

}  // namespace
}  // namespace armpanel
