// The card's registers decoded once, and a card at the arm's level over them: which access sets
// which axis, asks which channel, and what each card hook is given, in order.
#include "armio/arm_card.h"
#include "armio/register_decoder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

using Kind = DecodedAccess::Kind;

TEST(RegisterDecoder, WritesNameAnOutputTheSelectOrTheTrigger) {
    struct Case {
        unsigned segment, offset;
        Kind kind;
        int channel;
    };
    // The first and last outputs and the offset just below them mark the edges of the block. The
    // last row repeats a valid output offset in another segment, which must not count as the
    // card's.
    const Case cases[] = {
        {kCardSegment, kCardOutputs, Kind::output, 0},
        {kCardSegment, kCardOutputs + kCardAxes - 1, Kind::output, kCardAxes - 1},
        {kCardSegment, kCardSelect, Kind::select, 0},
        {kCardSegment, kCardTrigger, Kind::trigger, 0},
        {kCardSegment, kCardTrigger + 1, Kind::other, 0},
        {kCardSegment, kCardOutputs - 1, Kind::other, 0},
        {kCardSegment, kCardFeedbackValue, Kind::other, 0},  // a read register, written
        {kCardSegment + 1, kCardOutputs, Kind::elsewhere, 0},
    };
    for (const Case& c : cases) {
        // A new decoder for each row, so a select code kept from an earlier row can't show up in
        // the check below.
        RegisterDecoder d;
        const DecodedAccess a = d.write(c.segment, c.offset, 0x21);
        EXPECT_EQ(a.kind, c.kind) << std::hex << c.segment << ":" << c.offset;
        // The channel is compared only for outputs, the one kind of write here that names an axis.
        if (c.kind == Kind::output) {
            EXPECT_EQ(a.channel, c.channel);
        }
        EXPECT_EQ(d.select(), c.kind == Kind::select ? 0x21 : 0) << "only the select register keeps the code";
    }
}

TEST(RegisterDecoder, ReadsAskTheChannelTheLastSelectNamed) {
    RegisterDecoder d;
    struct Case {
        std::uint8_t select;
        int simulator, feedback;  // the channels a read of each register asks
    };
    // One code carries both channels. simulator_code(4) leaves the feedback half at 0, which still
    // names channel 0, and feedback_code(2) joined with simulator_code(3) answers 3 and 2 without
    // a second select. kCardNoChannel gives 15 on both sides, which is no axis.
    const Case cases[] = {{0x00, 0, 0}, {simulator_code(4), 4, 0}, {feedback_code(5), 0, 5},
                          {static_cast<std::uint8_t>(feedback_code(2) | simulator_code(3)), 3, 2}, {kCardNoChannel, 15, 15}};
    for (const Case& c : cases) {
        // The decoder is kept from row to row, so each select must replace the one before it
        // whole; a leftover 4 from the second row would show in the third, which expects 0.
        d.write(kCardSegment, kCardSelect, c.select);
        const DecodedAccess sim = d.read(kCardSegment, kCardSimulatorValue);
        const DecodedAccess fb = d.read(kCardSegment, kCardFeedbackValue);
        EXPECT_EQ(sim.kind, Kind::simulator);
        EXPECT_EQ(fb.kind, Kind::feedback);
        EXPECT_EQ(sim.channel, c.simulator) << int(c.select);
        EXPECT_EQ(fb.channel, c.feedback) << int(c.select);
        // A channel number is given even when it names no axis, so callers have to ask
        // names_channel before using it.
        EXPECT_EQ(fb.names_channel(), c.feedback < kCardAxes);
    }
    EXPECT_EQ(d.read(kCardSegment, kCardOutputs).kind, Kind::other);
    EXPECT_EQ(d.read(kCardSegment + 1, kCardFeedbackValue).kind, Kind::elsewhere);
}

// A card that says what it is asked, as "hook axis value @ms".
class ToldCard final : public ArmCard {
public:
    // Hooks add to this in the order they are called, so comparing it checks the order as well as
    // the calls.
    std::vector<std::string> told;

private:
    // Times come in microseconds and are told in whole milliseconds, so 4000 reads as "@4".
    void say(const std::string& what, std::int64_t now_us) { told.push_back(what + " @" + std::to_string(now_us / 1000)); }
    void reached(std::int64_t now_us) override { say("reached", now_us); }
    void write_command(int axis, std::uint8_t value, std::int64_t now_us) override {
        say("command " + std::to_string(axis) + " " + std::to_string(value), now_us);
    }
    void other_write(Kind kind, std::int64_t now_us) override {
        say(kind == Kind::trigger ? "trigger" : kind == Kind::select ? "select" : "other", now_us);
    }
    void before_read(std::int64_t now_us) override { say("before read", now_us); }
    // 100 plus the axis here and 200 plus the channel in read_teach: the value that comes back
    // shows which hook answered and for which number.
    std::uint8_t read_position(int axis, std::int64_t now_us) override {
        say("position " + std::to_string(axis), now_us);
        return static_cast<std::uint8_t>(100 + axis);
    }
    std::uint8_t read_teach(int channel, std::int64_t now_us) override {
        say("teach " + std::to_string(channel), now_us);
        return static_cast<std::uint8_t>(200 + channel);
    }
};

TEST(ArmCard, TheProgramsAccessesBecomeCommandsAndReadsWithTheirTimes) {
    ToldCard card;
    card.write(kCardSegment, kCardOutputs + 2, 77, 1000);
    // One select serves both reads below: the feedback register then asks position 3 and gives
    // 103, the simulator register asks teach channel 1 and gives 201.
    card.write(kCardSegment, kCardSelect, feedback_code(3) | simulator_code(1), 2000);
    card.write(kCardSegment, kCardTrigger, 0, 3000);
    EXPECT_EQ(card.read(kCardSegment, kCardFeedbackValue, 4000), 103);
    EXPECT_EQ(card.read(kCardSegment, kCardSimulatorValue, 5000), 201);
    EXPECT_EQ(card.read(kCardSegment, kCardOutputs, 6000), kCardNoChannel);  // nothing to read there
    card.write(kCardSegment + 1, kCardOutputs, 9, 7000);                       // outside the card
    EXPECT_EQ(card.read(kCardSegment + 1, kCardFeedbackValue, 8000), kCardNoChannel);
    card.write(kCardSegment, kCardSelect, kCardNoChannel, 9000);
    EXPECT_EQ(card.read(kCardSegment, kCardFeedbackValue, 10000), kCardNoChannel);  // a code naming no channel
    // "reached" comes first for each access, even one outside the card, which gets nothing more
    // (@7 and @8). A read inside the card adds "before read" whether or not a channel answers: at
    // @6 the register has nothing to read and at @10 the code names no channel, so no position or
    // teach line follows.
    const std::vector<std::string> want = {
        "reached @1", "command 2 77 @1", "reached @2", "select @2", "reached @3", "trigger @3",
        "reached @4", "before read @4", "position 3 @4", "reached @5", "before read @5", "teach 1 @5",
        "reached @6", "before read @6", "reached @7", "reached @8", "reached @9", "select @9",
        "reached @10", "before read @10"};
    EXPECT_EQ(card.told, want);
    // The write to the other segment at 7000 and the reads leave the select alone, so the last
    // code written is still held.
    EXPECT_EQ(card.select(), kCardNoChannel);
}

}  // namespace
}  // namespace armpanel
