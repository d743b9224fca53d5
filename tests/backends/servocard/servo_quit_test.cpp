// Quitting holds the arm: each servo that may be on its way is sent where it stands when the hold
// reaches the controller, at either rate and on either protocol, whether the pass's answer asked
// ahead is still on the line or the program read nothing for a while; a servo at rest at its
// target keeps it and is sent nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/backends/servocard/servo_passes_fixture.h"

namespace armpanel {
namespace {

class ServoQuitTest : public ServoPassesTest {};

bool asked_positions(ServoProtocol p, const std::vector<std::uint8_t>& bytes, std::vector<int>* channels = nullptr) {
    bool any = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const bool q = p == ServoProtocol::maestro ? bytes[i] == 0x90 : bytes[i] == 'Q' && bytes[i + 1] == 'P';
        if (!q) continue;
        any = true;
        if (channels) channels->push_back(p == ServoProtocol::maestro ? bytes[i + 1] : bytes[i + 2] - '0');
    }
    return any;
}

TEST_F(ServoQuitTest, EachServoOnItsWayIsHeldWhereItStandsAndOneAtRestKeepsItsTarget) {
    struct Case {
        ServoProtocol p;
        int baud;
        bool answer_on_the_line;  // the quit inside a pass, just after its read asked ahead; else after 0.4 s of a question box
    };
    const Case cases[] = {
        {ServoProtocol::maestro, 115200, true}, {ServoProtocol::maestro, 115200, false},
        {ServoProtocol::maestro, 9600, true},   {ServoProtocol::maestro, 9600, false},
        {ServoProtocol::ssc32, 115200, true},   {ServoProtocol::ssc32, 115200, false},
        {ServoProtocol::ssc32, 9600, true},     {ServoProtocol::ssc32, 9600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(servo_dialect(c.p).name) + " at " + std::to_string(c.baud) +
                     (c.answer_on_the_line ? ", an answer on the line" : ", after a question box"));
        ServoMap map = default_servo_map();
        for (AxisMap& a : map.axes) a.speed_us_per_s = 400;
        map.baud = c.baud;
        map.baud_set = true;
        Rig rig(c.p, map, host_);
        ASSERT_TRUE(rig.started);
        const pos middle{{128, 128, 128, 128, 128, 128}, 0};
        const pos far{{250, 6, 250, 6, 128, 128}, 0};  // axes 4 and 5 stay at rest
        passes(rig, 300, middle);
        passes(rig, 400, far);  // a third of the way: 480 us at 400 us/s
        if (c.answer_on_the_line) {
            pos(far).Send();
            pos ret{};
            ret.Feedback();  // asks the next pass's questions
            host_.now += 5'000;
        } else {
            for (int t = 0; t < 400; t += 10) {
                host_.now += 10'000;
                rig.card.tick(host_.now);
            }
        }
        const int resting_target[2] = {rig.emulator->target_qus(4), rig.emulator->target_qus(5)};
        const std::size_t before = rig.emulator->received().size();
        rig.card.hold_still(host_.now);
        const std::vector<std::uint8_t> taken = rig.emulator->received();
        const std::vector<std::uint8_t> after(taken.begin() + static_cast<long>(before), taken.end());
        // where each moving servo stood when its hold came: within the ASCII answer's 10 us step,
        // and 2 us on the binary protocol's whole readings
        const int tolerance_qus = (c.p == ServoProtocol::ssc32 ? 10 : 2) * kQuartersPerUs;
        for (int a = 0; a < 4; ++a) {
            EXPECT_LE(rig.emulator->target_gap_qus(a), tolerance_qus) << "axis " << a;
            EXPECT_NE(rig.emulator->target_qus(a), held_target(c.p, pulse_for(map.axes[a], far.a[a]))) << "stopped short: " << a;
        }
        for (int a = 4; a < kAxes; ++a) EXPECT_EQ(rig.emulator->target_qus(a), resting_target[a - 4]) << "kept: " << a;
        // on a slow line the answer on the line tells where they are; else only the servos on
        // their way are asked
        const bool by_answer = c.answer_on_the_line && c.baud == 9600;
        std::vector<int> channels;
        EXPECT_EQ(asked_positions(c.p, after, &channels), !by_answer);
        if (!by_answer) {
            EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3}));
        }
        host_.now += 1'000'000;
        for (int a = 0; a < kAxes; ++a) {
            const int at = rig.emulator->position_qus(a, rig.link.now_us());
            EXPECT_EQ(at, rig.emulator->target_qus(a)) << "stays, driven: " << a;
            EXPECT_NE(at, 0) << a;
        }
        ASSERT_FALSE(rig.reports.empty());
        EXPECT_EQ(rig.reports.back(), "axis 0, 1, 2, 3, 4 and 5 are held where they are, driven");
    }
}

// The controller switched its servos off (an error) after the answer asked ahead was given: the
// error register is read before the hold, and no target goes to a servo with no pulse.
TEST_F(ServoQuitTest, ServosSwitchedOffSinceTheAnswerAskedAheadGetNoHold) {
    ServoMap map = default_servo_map();
    for (AxisMap& a : map.axes) a.speed_us_per_s = 400;
    map.baud = 9600;
    map.baud_set = true;
    Rig rig(ServoProtocol::maestro, map, host_);
    ASSERT_TRUE(rig.started);
    rig.maestro().set_on_error(MaestroEmulator::OnError::off);
    const pos far{{250, 6, 250, 6, 128, 128}, 0};
    passes(rig, 300, pos{{128, 128, 128, 128, 128, 128}, 0});
    passes(rig, 400, far);
    pos(far).Send();
    pos ret{};
    ret.Feedback();  // asks the next pass's questions
    host_.now += 30'000;
    rig.maestro().raise_error(MaestroEmulator::kProtocolError);
    rig.card.hold_still(host_.now);
    for (int a = 0; a < kAxes; ++a) {
        EXPECT_EQ(rig.emulator->target_qus(a), 0) << a;
        EXPECT_TRUE(rig.card.released(a)) << a;
    }
    for (const std::string& r : rig.reports) EXPECT_EQ(r.find("held where"), std::string::npos) << r;
}

// An arm at rest is held by the targets it has: quitting sends nothing and asks nothing.
TEST_F(ServoQuitTest, AnArmAtRestIsSentNothing) {
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        Rig rig(p, default_servo_map(), host_);
        ASSERT_TRUE(rig.started);
        passes(rig, 1500, pos{{40, 200, 128, 128, 128, 90}, 0});
        const std::size_t before = rig.emulator->received().size();
        rig.card.hold_still(host_.now);
        EXPECT_EQ(rig.emulator->received().size(), before);
        EXPECT_EQ(rig.reports.back(), "axis 0, 1, 2, 3, 4 and 5 are held where they are, driven");
    }
}

}  // namespace
}  // namespace armpanel
