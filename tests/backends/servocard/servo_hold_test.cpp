// A servo held for calibrating on either controller: it gets the user's pulse, past its axis's
// pulse range, no faster than the calibration's slew; the program's writes to it wait; let go, it
// stays until the program says something new, then moves at its own limits. A released servo is
// held by nothing, and quitting holds it where it is.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/backends/servocard/servo_rig.h"
#include "tests/support/manual_host.h"

namespace armpanel {
namespace {

constexpr ServoProtocol kProtocols[] = {ServoProtocol::maestro, ServoProtocol::ssc32};

// servo.txt's defaults (1000-2000 us, 1000 us/s) at a rate the controller is set to.
ServoMap slow_map() {
    ServoMap m = default_servo_map();
    m.baud_set = true;
    return m;
}

class ServoHoldTest : public ::testing::Test {
protected:
    void SetUp() override { set_host(&host_); }
    void TearDown() override { set_host(nullptr); }
    // The program's passes for ms of the clock: a pose sent and the feedback read, 50 ms between
    // passes, the card's tick there; after each pass, look() looks on.
    template <typename Look>
    void passes(Rig& rig, int ms, const pos& p, Look look) {
        for (const std::int64_t end = host_.now + std::int64_t{ms} * 1000; host_.now < end;) {
            pos(p).Send();
            pos ret{};
            ret.Feedback();
            host_.now += 50'000;
            rig.card.tick(host_.now);
            look();
        }
    }
    void passes(Rig& rig, int ms, const pos& p) {
        passes(rig, ms, p, [] {});
    }
    double pulse_us(Rig& rig, int channel) { return rig.emulator->position_qus(channel, rig.link.now_us()) / 4.0; }
    // The fastest the channel's pulse moves from one look to the next, in us/s on the line's clock.
    struct Fastest {
        Rig& rig;
        int channel;
        double most = 0, last_us = -1;
        std::int64_t last_at = 0;
        void look() {
            const std::int64_t at = rig.link.now_us();
            const double us = rig.emulator->position_qus(channel, at) / 4.0;
            if (last_us >= 0 && at > last_at) most = std::max(most, std::fabs(us - last_us) * 1e6 / static_cast<double>(at - last_at));
            last_us = us;
            last_at = at;
        }
    };
    ManualHost host_;
    std::string why;
};

const pos kMiddle{{128, 128, 128, 128, 128, 128}, 0};

TEST_F(ServoHoldTest, TheUsersPulseGoesOutAtTheSlewPastTheAxisRangeAndTheProgramWaits) {
    for (ServoProtocol p : kProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        Rig rig(p, slow_map(), host_);
        if (p == ServoProtocol::maestro) rig.maestro().set_range(1, 500, 2500);  // widened to be calibrated
        passes(rig, 1000, kMiddle);
        const double start = pulse_us(rig, 1);
        ASSERT_NEAR(start, 1502, 1);
        ASSERT_TRUE(rig.card.hold_pulse(1, 2300, host_.now, why)) << why;
        EXPECT_TRUE(rig.card.holding(1));
        // the program keeps sending its pose, axis 1 somewhere else: axis 0 goes, axis 1 waits
        const pos other{{60, 20, 128, 128, 128, 128}, 0};
        Fastest fastest{rig, 1};
        fastest.look();
        passes(rig, 6000, other, [&] { fastest.look(); });
        EXPECT_LE(fastest.most, kCalibrationSlewUsPerS + 5) << "never faster than the slew";
        EXPECT_GE(fastest.most, kCalibrationSlewUsPerS - 10);
        EXPECT_NEAR(pulse_us(rig, 1), 2300, 1) << "past servo.txt's 2000: the range is being found";
        EXPECT_NEAR(pulse_us(rig, 0), pulse_for(slow_map().axes[0], 60) / 4.0, 1);
        EXPECT_NEAR(*rig.card.servo_pulse(1, host_.now), 2300, 1);
        EXPECT_NEAR(*rig.card.marked_pulse(1, host_.now), 2300, 1);
        for (const std::string& r : rig.reports) EXPECT_EQ(r.find("cannot be"), std::string::npos) << r;
        // the user turns it back: from where it is, slowly
        ASSERT_TRUE(rig.card.hold_pulse(1, 3000, host_.now, why));
        passes(rig, 1500, other);
        EXPECT_NEAR(pulse_us(rig, 1), kPulseMaxUs, 1) << "held within the controller's 500..2500 us";
        ASSERT_TRUE(rig.card.hold_pulse(1, 500, host_.now, why));
        passes(rig, 1000, other);
        EXPECT_NEAR(pulse_us(rig, 1), kPulseMaxUs - kCalibrationSlewUsPerS, 20) << "turned from where it was";
    }
}

// The compact controller clamps to its own Min/Max (factory 992-2000 us): a mark takes where the
// controller says the servo is, not the pulse asked.
TEST_F(ServoHoldTest, AMarkTakesWhereTheControllerHasTheServo) {
    Rig rig(ServoProtocol::maestro, slow_map(), host_);
    passes(rig, 500, kMiddle);
    ASSERT_TRUE(rig.card.hold_pulse(2, 2200, host_.now, why));
    passes(rig, 5000, kMiddle);
    EXPECT_NEAR(*rig.card.marked_pulse(2, host_.now), MaestroEmulator::kFactoryMaxUs, 0.5);
    passes(rig, 1500, kMiddle);
    EXPECT_NEAR(*rig.card.servo_pulse(2, host_.now), MaestroEmulator::kFactoryMaxUs, 0.5) << "the watch's reading";
}

TEST_F(ServoHoldTest, LetGoItStaysUntilTheProgramSaysSomethingNewThenMovesAtItsLimits) {
    for (ServoProtocol p : kProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        Rig rig(p, slow_map(), host_);
        passes(rig, 500, kMiddle);
        ASSERT_TRUE(rig.card.hold_pulse(0, 1800, host_.now, why));
        passes(rig, 1000, kMiddle);  // on its way: some 200 us of the 300
        const double left = pulse_us(rig, 0);
        rig.card.let_go(0, host_.now);
        EXPECT_FALSE(rig.card.holding(0));
        ASSERT_LT(left, 1790);
        passes(rig, 2000, kMiddle);  // what the program said all along: no move
        EXPECT_NEAR(pulse_us(rig, 0), left, 3) << "stopped where it was let go, and stays";
        // something new: from there at its own 1000 us/s, not a jump
        const pos next{{100, 128, 128, 128, 128, 128}, 0};
        Fastest fastest{rig, 0};
        fastest.look();
        passes(rig, 1000, next, [&] { fastest.look(); });
        EXPECT_NEAR(pulse_us(rig, 0), pulse_for(slow_map().axes[0], 100) / 4.0, 1);
        EXPECT_LE(fastest.most, 1000 + 1);
        EXPECT_GT(fastest.most, kCalibrationSlewUsPerS * 2) << "at the axis's own limit again, not the slew";
    }
}

TEST_F(ServoHoldTest, AReleasedServoIsHeldByNothingUntilEngaged) {
    Rig rig(ServoProtocol::maestro, slow_map(), host_);
    passes(rig, 500, kMiddle);
    ASSERT_TRUE(rig.card.hold_pulse(1, 1700, host_.now, why));
    passes(rig, 500, kMiddle);
    rig.maestro().set_on_error(MaestroEmulator::OnError::off);
    rig.maestro().raise_error(MaestroEmulator::kProtocolError);
    passes(rig, 1500, kMiddle);
    ASSERT_TRUE(rig.card.released(1));
    EXPECT_FALSE(rig.card.holding(1));
    EXPECT_FALSE(rig.card.servo_pulse(1, host_.now));
    EXPECT_FALSE(rig.card.hold_pulse(1, 1900, host_.now, why));
    EXPECT_NE(why.find("axis 1 is released (off after a serial protocol error): engage it first"), std::string::npos)
        << why;
    EXPECT_EQ(rig.card.hold_refused(1), why);
    passes(rig, 1000, kMiddle);
    EXPECT_EQ(rig.emulator->target_qus(1), 0) << "nothing reached it";
    // Engage (its place unknown: twice), and it goes to the program's pose; then it can be held
    for (int i = 0; i < 2; ++i) {
        rig.card.engage();
        passes(rig, 100, kMiddle);
    }
    ASSERT_FALSE(rig.card.released(1));
    EXPECT_EQ(rig.emulator->target_qus(1), pulse_for(slow_map().axes[1], 128));
    EXPECT_FALSE(rig.card.holding(1));
    passes(rig, 500, kMiddle);
    EXPECT_TRUE(rig.card.hold_pulse(1, 1600, host_.now, why)) << why;
}

// Quitting mid-way: the held servo stops where it is and stays driven, as every other.
TEST_F(ServoHoldTest, QuittingHoldsAHeldServoWhereItIs) {
    for (ServoProtocol p : kProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        Rig rig(p, slow_map(), host_);
        passes(rig, 500, kMiddle);
        ASSERT_TRUE(rig.card.hold_pulse(2, 1900, host_.now, why));
        passes(rig, 1000, kMiddle);
        rig.card.hold_still(host_.now);
        const double at = pulse_us(rig, 2);
        host_.now += 2'000'000;
        EXPECT_NEAR(pulse_us(rig, 2), at, p == ServoProtocol::ssc32 ? 10 : 2) << "stopped";
        EXPECT_NE(rig.emulator->target_qus(2), 0) << "and driven";
        EXPECT_EQ(rig.reports.back(), "axis 0, 1, 2, 3, 4 and 5 are held where they are, driven");
    }
}

// A controller error that sends the servos home: the held one is sent its hold again, slowly.
TEST_F(ServoHoldTest, AfterAnErrorTheHeldServoGoesBackSlowly) {
    Rig rig(ServoProtocol::maestro, slow_map(), host_);
    rig.maestro().set_home(1, 1000);
    passes(rig, 500, kMiddle);
    ASSERT_TRUE(rig.card.hold_pulse(1, 1600, host_.now, why));
    passes(rig, 1500, kMiddle);
    ASSERT_NEAR(pulse_us(rig, 1), 1600, 1);
    rig.maestro().raise_error(MaestroEmulator::kProtocolError);
    ASSERT_EQ(rig.emulator->target_qus(1), 1000 * kQuartersPerUs) << "the controller sends it home";
    passes(rig, 1000, kMiddle);
    EXPECT_EQ(rig.emulator->target_qus(1), 1600 * kQuartersPerUs) << "the hold, not the program's pose";
    EXPECT_EQ(rig.maestro().speed_units(1), kCalibrationSlewUsPerS / kMaestroSpeedUnitUsPerS) << "at the slew";
    EXPECT_EQ(rig.maestro().speed_units(0), 1000 / kMaestroSpeedUnitUsPerS) << "the others at their own limits";
    EXPECT_TRUE(rig.card.holding(1));
    // let go, and another error: sent back where it was left, not to the program's pose
    rig.card.let_go(1, host_.now);
    rig.maestro().raise_error(MaestroEmulator::kProtocolError);
    passes(rig, 1000, kMiddle);
    EXPECT_EQ(rig.emulator->target_qus(1), 1600 * kQuartersPerUs);
}

}  // namespace
}  // namespace armpanel
