// A servo the controller switched off, or that has no pulse after a reconnect or at start, stays
// released: the card sends it no target until the user re-engages it, and says so at once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/backends/servocard/servo_passes_fixture.h"

namespace armpanel {
namespace {

class ServoReleaseTest : public ServoPassesTest {};

bool said(const Rig& rig, const std::string& text) {
    for (const std::string& r : rig.reports)
        if (r == text) return true;
    return false;
}

// The port lost (the controller given up), the controller's power lost and back, the port back.
void lose_power_while_unplugged(Rig& r, ManualHost& h) {
    r.link.unplug();
    for (int i = 0; i < kMissesToLose + 1; ++i) {
        pos ret{};
        ret.Feedback();
    }
    r.emulator->lose_power();
    r.link.plug_in();
    h.now += kReopenPeriodUs;
}

// Each way a servo loses its pulse: nothing reaches it whatever the program sends, until Engage;
// then it goes to the program's pose, named first as a jump (its position is unknown).
TEST_F(ServoReleaseTest, AReleasedServoGetsNoTargetUntilEngaged) {
    struct Case {
        const char* how;
        ServoProtocol protocol;
        void (*release)(Rig&, ManualHost&);  // after the start, with every servo driven at 1500 us
        std::vector<int> axes;
        std::string cause;
    };
    const Case cases[] = {
        {"an error switches them off", ServoProtocol::maestro,
         [](Rig& r, ManualHost&) {
             r.maestro().set_on_error(MaestroEmulator::OnError::off);
             r.maestro().raise_error(MaestroEmulator::kProtocolError);
         },
         {0, 1, 2, 3, 4, 5}, "off after a serial protocol error"},
        {"power lost while the port was gone (binary)", ServoProtocol::maestro,
         lose_power_while_unplugged,
         {0, 1, 2, 3, 4, 5}, "no pulse since the controller came back"},
        {"power lost while the port was gone (ASCII)", ServoProtocol::ssc32,
         lose_power_while_unplugged,
         {0, 1, 2, 3, 4, 5}, "no pulse since the controller came back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Rig rig(c.protocol, instant_map(), host_);
        const pos first{{100, 110, 120, 130, 140, 150}, 0};
        passes(rig, 500, first);
        for (int a = 0; a < kAxes; ++a) ASSERT_NE(rig.emulator->target_qus(a), 0);
        c.release(rig, host_);
        // jogs, a new pose, closed loop reads: none of it reaches a released servo
        passes(rig, 3000, pos{{90, 100, 110, 120, 130, 140}, 0});
        passes(rig, 1000, pos{{200, 200, 200, 200, 200, 200}, 0});
        for (int a : c.axes) {
            EXPECT_EQ(rig.emulator->target_qus(a), 0) << a;
            EXPECT_EQ(rig.emulator->position_qus(a, rig.link.now_us()), 0) << a;
            EXPECT_TRUE(rig.card.released(a)) << a;
        }
        const std::string axes = axis_list(c.axes);
        EXPECT_TRUE(said(rig, "axis " + axes + " released (" + c.cause + "): armpanel sends them no target until you "
                                  "re-engage them (Engage in the arm window, or Ctrl+E)"))
            << (rig.reports.empty() ? "" : rig.reports.back());
        EXPECT_EQ(rig.card.released_text(), "axis " + axes + " (" + c.cause + ")");

        // the first Engage only says they would jump; nothing reaches them yet
        rig.card.engage();
        std::size_t before = rig.reports.size();
        passes(rig, 200, pos{{200, 200, 200, 200, 200, 200}, 0});
        ASSERT_GE(rig.reports.size(), before + 1);
        EXPECT_EQ(rig.reports[before], "axis " + axes + " get no pulse, and the controller cannot know where a servo "
                                                        "with no pulse is: they would jump to the target at the servo's "
                                                        "own speed; engage again within 10 s (Engage in the arm window, "
                                                        "or Ctrl+E) to engage them anyway");
        for (int a : c.axes) {
            EXPECT_EQ(rig.emulator->target_qus(a), 0) << "before the second Engage: " << a;
            EXPECT_TRUE(rig.card.released(a)) << a;
        }
        rig.card.engage();
        before = rig.reports.size();
        passes(rig, 200, pos{{200, 200, 200, 200, 200, 200}, 0});
        ASSERT_GE(rig.reports.size(), before + 2);
        EXPECT_EQ(rig.reports[before], "axis " + axes + " get no pulse, and the controller cannot know where a servo "
                                                        "with no pulse is: they jump to the target at the servo's own speed");
        EXPECT_EQ(rig.reports[before + 1], "axis " + axes + " are engaged again");
        EXPECT_EQ(rig.card.released_text(), "");
        for (int a : c.axes)
            EXPECT_EQ(rig.emulator->target_qus(a), held_target(c.protocol, pulse_for(instant_map().axes[a], 200))) << a;
    }
}

// A second Engage long after the first is a first one again: it only says the servos would jump.
TEST_F(ServoReleaseTest, AnEngageThatWouldJumpWaitsForASecondOneInTime) {
    Rig rig(ServoProtocol::maestro, instant_map(), host_, false);
    std::string error;
    ASSERT_TRUE(rig.card.start(error, host_.now));
    passes(rig, 200, pos{{128, 128, 128, 128, 128, 128}, 0});
    ASSERT_TRUE(rig.card.released(0));
    for (int late = 0; late < 2; ++late) {
        rig.card.engage();
        passes(rig, 100, pos{{128, 128, 128, 128, 128, 128}, 0});
        host_.now += kJumpConfirmUs;
        rig.card.tick(host_.now);
    }
    for (int a = 0; a < kAxes; ++a) {
        EXPECT_TRUE(rig.card.released(a)) << a;
        EXPECT_EQ(rig.emulator->target_qus(a), 0) << a;
    }
}

// The controller's power lost and back while the port stayed: its limits are gone with it, and
// Engage sends them again before any target, so a jog then moves no faster than servo.txt says.
TEST_F(ServoReleaseTest, EngagingAfterAPowerLossKeepsTheSpeedLimit) {
    const ServoMapRead m = parse_servo_map("baud 115200\naxis 0 speed 100\n", ServoProtocol::maestro);
    ASSERT_TRUE(m.ok()) << m.errors.front();
    Rig rig(ServoProtocol::maestro, m.map, host_);
    const int channel = m.map.axes[0].channel;
    passes(rig, 3000, pos{{128, 128, 128, 128, 128, 128}, 0});
    rig.emulator->lose_power();
    passes(rig, 1000, pos{{128, 128, 128, 128, 128, 128}, 0});
    ASSERT_TRUE(rig.card.released(0));
    for (int twice = 0; twice < 2; ++twice) {
        rig.card.engage();
        passes(rig, 100, pos{{128, 128, 128, 128, 128, 128}, 0});
    }
    ASSERT_FALSE(rig.card.released(0));
    const std::int64_t t0 = rig.link.now_us();
    const int from = rig.emulator->position_qus(channel, t0);
    ASSERT_EQ(from, pulse_for(m.map.axes[0], 128));
    passes(rig, 400, pos{{178, 128, 128, 128, 128, 128}, 0});  // 196 us away: 2 s at the limit
    const std::int64_t t1 = rig.link.now_us();
    const int moved = rig.emulator->position_qus(channel, t1) - from;
    EXPECT_GT(moved, 0);
    // at most 100 us/s over the time the controller's clock has run, and 1 us of rounding
    EXPECT_LE(moved, (100 * (t1 - t0) / 1'000'000 + 1) * kQuartersPerUs)
        << "moved " << moved / kQuartersPerUs << " us in " << (t1 - t0) / 1000 << " ms";
}

// A servo with no pulse at start is released from the start: the start pose does not reach it.
TEST_F(ServoReleaseTest, AServoWithNoPulseAtStartIsReleasedFromTheStart) {
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        Rig rig(p, instant_map(), host_, false);
        for (int a = 0; a < 4; ++a) rig.emulator->power_on(a, 1500);
        std::string error;
        ASSERT_TRUE(rig.card.start(error, host_.now));
        passes(rig, 1000, pos{{128, 128, 128, 128, 100, 100}, 0});
        EXPECT_EQ(rig.emulator->target_qus(4), 0);
        EXPECT_EQ(rig.emulator->target_qus(5), 0);
        EXPECT_EQ(rig.emulator->target_qus(0), held_target(p, pulse_for(instant_map().axes[0], 128)));
        ASSERT_FALSE(rig.reports.empty());
        EXPECT_EQ(rig.reports[0], "axis 4 and 5 released (no pulse at start): armpanel sends them no target until you "
                                  "re-engage them (Engage in the arm window, or Ctrl+E)");
        EXPECT_EQ(rig.card.released_text(), "axis 4 and 5 (no pulse at start)");
    }
}

// A servo the controller sends home on an error keeps its pulse: it is not released, and goes
// back to its target at its limits; the error itself is named once a kind.
TEST_F(ServoReleaseTest, AServoSentHomeKeepsItsPulseAndGoesBack) {
    Rig rig(ServoProtocol::maestro, default_servo_map(), host_);
    for (int a = 0; a < kAxes; ++a) rig.maestro().set_home(a, 1200);
    const pos sent{{100, 110, 120, 130, 140, 150}, 0};
    passes(rig, 2000, sent);
    for (int twice = 0; twice < 2; ++twice) {
        rig.maestro().raise_error(MaestroEmulator::kProtocolError);
        passes(rig, 3000, sent);
        for (int a = 0; a < kAxes; ++a) {
            EXPECT_FALSE(rig.card.released(a));
            EXPECT_EQ(rig.emulator->target_qus(a), pulse_for(default_servo_map().axes[a], sent.a[a])) << "sent back: " << a;
        }
    }
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_EQ(rig.reports[0], "the servo controller on /dev/ttyTEST reports a serial protocol error");
}

// A servo whose potentiometer says where it is gets a first target there on Engage (it moves
// nothing), then its pose at its limits; no jump is said.
TEST_F(ServoReleaseTest, EngagingAServoWithAPotentiometerMovesItFromWhereItIs) {
    const ServoMapRead m = parse_servo_map("feedback 0 input 8\n", ServoProtocol::maestro);
    ASSERT_TRUE(m.ok());
    Rig rig(ServoProtocol::maestro, m.map, host_, false);
    for (int a = 1; a < kAxes; ++a) rig.emulator->power_on(a, 1500);
    rig.maestro().set_input(8, 1023 / 4);  // axis 0 rests at about 64
    std::string error;
    ASSERT_TRUE(rig.card.start(error, host_.now));
    passes(rig, 500, pos{{200, 128, 128, 128, 128, 128}, 0});
    ASSERT_TRUE(rig.card.released(0));
    rig.emulator->clear_received();
    rig.card.engage();
    passes(rig, 100, pos{{200, 128, 128, 128, 128, 128}, 0});
    const std::vector<std::uint8_t> bytes = rig.emulator->received();
    std::vector<int> targets;
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i)
        if (bytes[i] == 0x84 && bytes[i + 1] == 0) targets.push_back(bytes[i + 2] | bytes[i + 3] << 7);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], pulse_for(m.map.axes[0], 64));
    EXPECT_EQ(targets[1], pulse_for(m.map.axes[0], 200));
    for (const std::string& r : rig.reports) EXPECT_EQ(r.find("jump"), std::string::npos) << r;
}

// The program ends mid-move: each servo gets where it is now as its target and stays driven; a
// released one gets nothing, and a pass's targets not yet sent go nowhere.
TEST_F(ServoReleaseTest, QuittingHoldsEveryServoWhereItIs) {
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        Rig rig(p, default_servo_map(), host_, false);
        for (int a = 0; a < kAxes - 1; ++a) rig.emulator->power_on(a, 1500);
        std::string error;
        ASSERT_TRUE(rig.card.start(error, host_.now));
        ASSERT_TRUE(rig.card.released(5));
        passes(rig, 100, pos{{128, 128, 128, 128, 128, 128}, 0});
        passes(rig, 200, pos{{255, 0, 128, 128, 128, 128}, 0});  // part way into moves of 0.5 s
        pokeb(Seg, W + 2, 0);  // a pass half written
        rig.card.hold_still(host_.now);
        for (int a = 0; a < kAxes - 1; ++a) {
            const int at = rig.emulator->position_qus(a, rig.link.now_us());
            EXPECT_NE(at, 0) << a;
            // the servo moves on while the question and the target are on the line: at 9600 baud
            // (the ASCII controller here) about 50 ms, at 115200 about 2
            EXPECT_NEAR(rig.emulator->target_qus(a), at, rig.card.baud() < 115200 ? 60 * 4 : 4 * 4) << a;
        }
        EXPECT_LT(rig.emulator->target_qus(0), pulse_for(default_servo_map().axes[0], 255) - 200) << "stopped short";
        EXPECT_EQ(rig.emulator->target_qus(5), 0);
        host_.now += 1'000'000;
        for (int a = 0; a < kAxes - 1; ++a)
            EXPECT_EQ(rig.emulator->position_qus(a, rig.link.now_us()), rig.emulator->target_qus(a)) << "stays: " << a;
        ASSERT_FALSE(rig.reports.empty());
        EXPECT_EQ(rig.reports.back(), "axis 0, 1, 2, 3 and 4 are held where they are, driven");
    }
}

}  // namespace
}  // namespace armpanel
