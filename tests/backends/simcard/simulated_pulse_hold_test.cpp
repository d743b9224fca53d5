// The simulated card's servo held at a pulse: slowly, within servo.txt's pulse range whichever
// way round it runs, put out as the axis value nearest the pulse, the program's writes set aside.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backends/simcard/simulated_pulse_hold.h"
#include "platform/card_registers.h"

namespace armpanel {
namespace {

struct Ranged {
    const char* what;
    PulseRange range;
};
// The value grows from low_us to high_us, so with 2000 first a longer pulse means a smaller value:
// 1700 us is 179 on the first range and 77 on the second.
const Ranged kRanges[] = {
    {"1000-2000", {1000, 2000}},
    {"the other way round", {2000, 1000}},
    {"wider", {900, 2100}},
};

// The axis value the card puts out for a pulse on that range.
int value_of(const PulseRange& r, double us) { return static_cast<int>(std::lround((us - r.low_us) * kAxisMax / (r.high_us - r.low_us))); }

TEST(SimulatedPulseHold, GoesSlowlyWithinTheRangeAndPutsOutTheNearestValue) {
    for (const Ranged& c : kRanges) {
        SimulatedCard card;
        card.set_instant();
        PulseRange ranges[kCardAxes];
        for (PulseRange& r : ranges) r = c.range;
        SimulatedPulseHold hold(card, ranges);
        std::string why;
        const double start = *hold.servo_pulse(1, 0);
        // Output 128 lies just past the middle of 0..255, at 1501.96 us on 1000-2000, hence the
        // tolerance.
        EXPECT_NEAR(start, c.range.middle_us(), 4) << c.what << ": where the card's output puts it";
        ASSERT_TRUE(hold.hold_pulse(1, 5000, 0, why)) << c.what;
        EXPECT_NEAR(*hold.servo_pulse(1, 1'000'000), start + 200, 1e-9) << c.what << ": 200 us a second";
        EXPECT_EQ(card.output(1), value_of(c.range, start + 200)) << c.what;
        // One value spans about 3.9 us, or 4.7 us on the wider range, so the nearest value lies at
        // most 2.35 us from the pulse held.
        EXPECT_NEAR(*hold.marked_pulse(1, 1'000'000), start + 200, 2.5) << c.what << ": the pulse of the value put out";
        EXPECT_EQ(*hold.servo_pulse(1, 60'000'000), c.range.most_us()) << c.what << ": no farther than the range";
        // A new target on an axis already held starts from the pulse reached by the time given; 0
        // is accepted, but the servo stops at the range's least pulse.
        ASSERT_TRUE(hold.hold_pulse(1, 0, 60'000'000, why)) << c.what;
        EXPECT_EQ(*hold.servo_pulse(1, 61'000'000), c.range.most_us() - 200) << c.what << ": turned from where it was";
        EXPECT_EQ(*hold.servo_pulse(1, 120'000'000), c.range.least_us()) << c.what;
    }
}

TEST(SimulatedPulseHold, TheProgramsWritesWaitAndLetGoTheServoStaysUntilANewCommand) {
    SimulatedCard card;
    card.set_instant();
    PulseRange ranges[kCardAxes];
    for (PulseRange& r : ranges) r = {1000, 2000};
    SimulatedPulseHold hold(card, ranges);
    std::string why;
    card.write(kCardSegment, kCardOutputs + 2, 128, 0);
    ASSERT_TRUE(hold.hold_pulse(2, 1300, 0, why));
    EXPECT_TRUE(hold.holding(2));
    card.write(kCardSegment, kCardOutputs + 2, 200, 500'000);  // set aside while held
    const double at = *hold.servo_pulse(2, 500'000);
    EXPECT_EQ(card.output(2), value_of(ranges[2], at));
    // Going 202 us at 200 us a second takes just over a second, so by now the servo is at 1300 us,
    // whose 76.5 rounds to the value 77.
    hold.let_go(2, 2'000'000);
    EXPECT_FALSE(hold.holding(2));
    const int put = card.output(2);
    EXPECT_EQ(put, value_of(ranges[2], 1300));
    // Once let go, the pulse follows from the output value: 1301.96 us for 77, not the 1300 asked
    // for.
    EXPECT_EQ(*hold.servo_pulse(2, 3'000'000), 1000 + 1000.0 * put / kAxisMax) << "let go, it goes nowhere";
    card.write(kCardSegment, kCardOutputs + 2, 200, 3'000'000);  // what it said while held
    EXPECT_EQ(card.output(2), put);
    card.write(kCardSegment, kCardOutputs + 2, 190, 4'000'000);  // something new
    EXPECT_EQ(card.output(2), 190);
}

TEST(SimulatedPulseHold, AnEmptyRangeIsRefused) {
    SimulatedCard card;
    PulseRange ranges[kCardAxes];
    for (PulseRange& r : ranges) r = {1500, 1500};
    SimulatedPulseHold hold(card, ranges);
    std::string why;
    // Turning a pulse into a value divides by the width of the range, here zero, so the hold is
    // refused with a reason and the axis is neither held nor moved.
    EXPECT_FALSE(hold.hold_pulse(0, 1600, 0, why));
    EXPECT_EQ(why, "the axis's pulse range is empty");
    EXPECT_FALSE(hold.holding(0));
    EXPECT_EQ(card.output(0), kAxisCentre);
}

}  // namespace
}  // namespace armpanel
