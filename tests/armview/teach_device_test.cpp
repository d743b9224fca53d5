// The teaching device: sliders and gamepad set the simulated card's simulator channels.
#include "armview/teach_device.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

// The device's time stamps count microseconds. A full push moves a channel 128 units a second, so
// kSecond / 8 is worth 16 units in the expected values below.
constexpr std::int64_t kSecond = 1'000'000;

// Reads back what reached the card rather than what the device believes, so a value the device
// kept to itself fails the comparison. The comparisons with std::array<int, 6> compile only while
// kTeachChannels is 6.
std::array<int, kTeachChannels> on_card(const SimulatedCard& card) {
    std::array<int, kTeachChannels> v{};
    for (int i = 0; i < kTeachChannels; ++i) v[static_cast<std::size_t>(i)] = card.simulator(i);
    return v;
}

TEST(TeachDevice, SlidersSetTheCardAtOnceHeldToTheRange) {
    SimulatedCard card;
    TeachDevice teach(card);
    teach.set_channel(0, 200, 0);
    teach.set_channel(1, -5, 0);
    teach.set_channel(2, 300, 0);
    teach.nudge(3, 1, 0);
    // Both nudges start from the untouched 128 of their channels, giving 129 and 127.
    teach.nudge(4, -1, 0);
    teach.nudge(2, 1, 0);  // already at the top
    EXPECT_EQ(on_card(card), (std::array<int, 6>{200, 0, 255, 129, 127, 128}));
    // Centring acts on all six channels, not on channel 0 alone.
    teach.centre(0);
    EXPECT_EQ(on_card(card), (std::array<int, 6>{128, 128, 128, 128, 128, 128}));
    // Channels run from 0 to 5, so 6 is the first index past the end; it must be ignored without
    // touching a neighbour.
    teach.set_channel(6, 1, 0);  // no such slider
    EXPECT_EQ(on_card(card), (std::array<int, 6>{128, 128, 128, 128, 128, 128}));
}

TEST(TeachDevice, GamepadMovesChannelsAtARateSetByHowFarItIsPushed) {
    struct Case {
        const char* what;
        PadAxis axis;
        int raw;
        std::array<int, 6> after_half_second;
    };
    const int full = kPadAxisMax;
    // Speed grows with the travel beyond the dead zone, not with the raw value, so this point
    // gives half the full rate: 32 units in half a second, 128 to 96 when pushed left.
    const int half = kPadDeadZone + (kPadAxisMax - kPadDeadZone) / 2;  // half way beyond the dead zone
    const Case cases[] = {
        {"left stick right: base up", PadAxis::left_x, full, {192, 128, 128, 128, 128, 128}},
        {"left stick half left", PadAxis::left_x, -half, {96, 128, 128, 128, 128, 128}},
        {"left stick up: shoulder up", PadAxis::left_y, -full, {128, 192, 128, 128, 128, 128}},
        {"right stick down: elbow down", PadAxis::right_y, full, {128, 128, 64, 128, 128, 128}},
        {"right stick right: 3 and 4 apart", PadAxis::right_x, full, {128, 128, 128, 192, 64, 128}},
        {"right trigger opens", PadAxis::right_trigger, full, {128, 128, 128, 128, 128, 192}},
        {"left trigger closes", PadAxis::left_trigger, full, {128, 128, 128, 128, 128, 64}},
        {"inside the dead zone: nothing", PadAxis::left_x, kPadDeadZone, {128, 128, 128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        SimulatedCard card;
        TeachDevice teach(card);
        // The push is stamped at one second, not zero: motion must count from the push. Counted
        // from zero, a full push would last 1.5 s, ask for 192 units and run into the end at 255.
        teach.set_pad_axis(c.axis, c.raw, kSecond);
        teach.advance(kSecond + kSecond / 2);
        EXPECT_EQ(on_card(card), c.after_half_second) << c.what;
    }
}

TEST(TeachDevice, ArmHoldsWhereItIsWhenTheStickIsLetGo) {
    SimulatedCard card;
    TeachDevice teach(card);
    teach.set_pad_axis(PadAxis::left_x, kPadAxisMax, 0);
    teach.advance(kSecond / 4);
    EXPECT_EQ(card.simulator(0), 160);
    // The last advance was at a quarter second, so the letting go must first settle the quarter
    // still owed at the old push: 160 + 32 = 192. The long wait after it must add nothing.
    teach.set_pad_axis(PadAxis::left_x, 0, kSecond / 2);  // let go after half a second
    teach.advance(5 * kSecond);
    EXPECT_EQ(card.simulator(0), 192);
    EXPECT_FALSE(teach.pad_moving());

    // held far past the end: stops at 255 and comes back at once
    teach.set_pad_axis(PadAxis::left_x, kPadAxisMax, 5 * kSecond);
    // Five seconds at full push ask for 640 units, far more than the 63 left. The surplus has to
    // be dropped, not stored.
    teach.advance(10 * kSecond);
    EXPECT_EQ(card.simulator(0), 255);
    teach.set_pad_axis(PadAxis::left_x, -kPadAxisMax, 10 * kSecond);
    // An eighth of a second back is 16 units, 255 to 239. Had the surplus been kept, the channel
    // would still read 255 here.
    teach.advance(10 * kSecond + kSecond / 8);
    EXPECT_EQ(card.simulator(0), 239);

    // unplugged while pushed: everything is let go
    teach.release_pad(10 * kSecond + kSecond / 8);
    teach.advance(20 * kSecond);
    EXPECT_EQ(card.simulator(0), 239);
}

TEST(TeachDevice, PadBendsTheWristAndStartCentres) {
    SimulatedCard card;
    TeachDevice teach(card);
    // The pad's up and down move channels 3 and 4 the same way, while the right stick drives them
    // apart.
    teach.set_pad_button(PadButton::pad_up, true, 0);
    teach.advance(kSecond / 2);
    teach.set_pad_button(PadButton::pad_up, false, kSecond / 2);
    EXPECT_EQ(on_card(card), (std::array<int, 6>{128, 128, 128, 192, 192, 128}));
    teach.set_pad_button(PadButton::pad_down, true, kSecond);
    // No advance comes between press and release, so the release alone must account for the
    // quarter second held: 192 - 32 = 160.
    teach.set_pad_button(PadButton::pad_down, false, kSecond + kSecond / 4);
    EXPECT_EQ(on_card(card), (std::array<int, 6>{128, 128, 128, 160, 160, 128}));
    teach.set_channel(0, 3, 2 * kSecond);
    // Start acts on the press itself; no advance is needed before the card shows the centre.
    teach.set_pad_button(PadButton::start, true, 2 * kSecond);
    EXPECT_EQ(on_card(card), (std::array<int, 6>{128, 128, 128, 128, 128, 128}));
}

TEST(TeachDevice, TakesOverValuesPutIntoTheCardElsewhere) {
    SimulatedCard card;
    const std::uint8_t set[kCardAxes] = {10, 20, 30, 40, 50, 60};
    card.set_simulator(set);
    TeachDevice teach(card);
    EXPECT_EQ(teach.channel(2), 30);
    const std::uint8_t later[kCardAxes] = {11, 20, 30, 40, 50, 60};
    card.set_simulator(later);
    // The card went from 10 to 11 behind the device's back, so the nudge must give 12; a
    // remembered 10 would give 11 and undo the outside change.
    teach.nudge(0, 1, 0);  // from where the card now is
    EXPECT_EQ(card.simulator(0), 12);
}

// A teaching device at a pose within reach, switched to space mode.
struct SpaceMode {
    // Must stay declared before teach, which is constructed with a reference to it; members are
    // built in order of declaration.
    SimulatedCard card;
    TeachDevice teach{card};
    explicit SpaceMode(TipGoal at) {
        const TipSolution s = solve_tip(at, default_joint_table());
        // An ASSERT cannot be used in a constructor, so a pose out of reach is reported here but
        // the set-up still runs on.
        EXPECT_TRUE(s.ok()) << tip_fault_text(s.fault);
        std::uint8_t axes[kCardAxes];
        // The card holds whole units, so the pose is rounded and the tip lands slightly off the
        // goal asked for. Tests therefore measure from teach.tip(), not from the pose they passed
        // in.
        for (int i = 0; i < kCardAxes; ++i) axes[i] = static_cast<std::uint8_t>(std::lround(s.axes[i]));
        card.set_simulator(axes);
        teach.advance(0);
        // The press switches the mode and the release leaves it switched, so one full click ends
        // in space mode.
        teach.set_pad_button(PadButton::back, true, 0);
        teach.set_pad_button(PadButton::back, false, 0);
    }
};

TEST(TeachDevice, SpaceModeMovesTheTipInStraightLinesAtUpTo100MmASecond) {
    struct Case {
        const char* what;
        PadAxis axis;  // held all the way (up and left negative) for half a second
        int raw;
        Vec3 moved;
    };
    // Half a second at 100 mm a second is 50 mm. The last case sits midway between the dead zone
    // and the end, so it runs at half speed and covers 25 mm.
    const Case cases[] = {
        {"left stick up: forward", PadAxis::left_y, -kPadAxisMax, {50, 0, 0}},
        {"left stick left: to the arm's left", PadAxis::left_x, -kPadAxisMax, {0, 50, 0}},
        {"right stick down: down", PadAxis::right_y, kPadAxisMax, {0, 0, -50}},
        {"right stick up half way: up, slower", PadAxis::right_y, -(kPadDeadZone + kPadAxisMax) / 2, {0, 0, 25}},
    };
    for (const Case& c : cases) {
        SpaceMode pad({{190, 0, 145}, -30, 128, 128});
        EXPECT_TRUE(pad.teach.space_mode());
        const TipGoal start = pad.teach.tip();
        pad.teach.set_pad_axis(c.axis, c.raw, 0);
        // sampled every 10 ms, each sample lies on the straight way
        for (std::int64_t t = 10'000; t <= kSecond / 2; t += 10'000) {
            pad.teach.advance(t);
            const Vec3 along = pad.teach.tip().tip - start.tip;
            // The expected way is the whole move scaled by the time gone: at 100 ms a fifth of it,
            // 10 of 50 mm. This catches a wrong speed as well as a bent way.
            EXPECT_LT(length(along - c.moved * (static_cast<double>(t) / (kSecond / 2))), 0.05) << c.what << " at " << t;
        }
        pad.teach.set_pad_axis(c.axis, 0, kSecond / 2);
        EXPECT_NEAR(pad.teach.tip().pitch_deg, start.pitch_deg, 1e-6) << c.what;
        pad.teach.advance(kSecond);
        EXPECT_LT(length(pad.teach.tip().tip - (start.tip + c.moved)), 0.05) << c.what << ": held when let go";
    }
}

TEST(TeachDevice, SpaceModePadPitchesRightStickTurnsTriggersGrip) {
    SpaceMode pad({{190, 0, 145}, -30, 128, 128});
    const TipGoal start = pad.teach.tip();
    pad.teach.set_pad_button(PadButton::pad_up, true, 0);
    pad.teach.set_pad_axis(PadAxis::right_x, kPadAxisMax, 0);
    pad.teach.set_pad_axis(PadAxis::right_trigger, kPadAxisMax, 0);
    // One advance covers three controls held together, so each must get its full quarter second
    // and none may displace another.
    pad.teach.advance(kSecond / 4);
    const TipGoal now = pad.teach.tip();
    EXPECT_NEAR(now.pitch_deg, start.pitch_deg + kPadFullPitchDeg / 4, 1e-6);
    EXPECT_NEAR(now.turn, start.turn + kPadFullRate / 4, 1e-6);
    EXPECT_NEAR(now.gripper, start.gripper + kPadFullRate / 4, 1e-6);
    EXPECT_LT(length(now.tip - start.tip), 1e-6) << "the tip stays where it is";
}

TEST(TeachDevice, SpaceModeStopsAtTheEdgeOfTheReachAndBackReturnsToJoints) {
    SpaceMode pad({{190, 0, 145}, -30, 128, 128});
    pad.teach.set_pad_axis(PadAxis::left_y, -kPadAxisMax, 0);  // forward, far past the reach
    std::array<int, kTeachChannels> last = on_card(pad.card);
    // Three seconds forward would ask for 300 mm. Small steps let the loop check that no channel
    // jumps more than 3 units in 10 ms, even as the tip comes up against the edge.
    for (std::int64_t t = 10'000; t <= 3 * kSecond; t += 10'000) {
        pad.teach.advance(t);
        const auto now = on_card(pad.card);
        for (std::size_t i = 0; i < now.size(); ++i) ASSERT_LE(std::abs(now[i] - last[i]), 3) << "at " << t;
        last = now;
    }
    EXPECT_EQ(pad.teach.space_fault(), TipFault::too_far);
    // The goal kept is still one the solver accepts, although the stick goes on asking for more;
    // the fault tells of the refused motion, not of the pose held.
    EXPECT_TRUE(solve_tip(pad.teach.tip(), default_joint_table()).ok());
    pad.teach.set_pad_axis(PadAxis::left_y, 0, 3 * kSecond);

    pad.teach.set_pad_button(PadButton::back, true, 3 * kSecond);
    EXPECT_FALSE(pad.teach.space_mode());
    // Where the reach ended is not a fixed number, so the shoulder is read afresh. The check below
    // needs it to be 239 or less, or the 16 units would be cut off at 255.
    const int shoulder = pad.card.simulator(1);
    pad.teach.set_pad_axis(PadAxis::left_y, -kPadAxisMax, 3 * kSecond);
    pad.teach.advance(3 * kSecond + kSecond / 8);
    EXPECT_EQ(pad.card.simulator(1), shoulder + 16) << "joint mode: the stick moves the shoulder";
}

}  // namespace
}  // namespace armpanel
