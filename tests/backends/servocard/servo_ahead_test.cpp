// A pass's questions asked ahead: once a pass has read every axis, the next pass's questions go
// out, so that at 9600 baud their line time runs during the pass's other waits. The answers still
// reach their axes and questions, and one asked before a target went out is judged as the servo
// stood when it was asked.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_host.h"
#include "tests/backends/servocard/servo_rig.h"
#include "tests/core/core_fixture.h"
#include "tests/support/manual_host.h"

namespace armpanel {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool asks(const Bytes& question, const std::string& what) {
    return std::string(question.begin(), question.end()).find(what) != std::string::npos;
}

// Between the program and the card: after each access and tick, how far the link's clock has run
// ahead of the host's, that is how long the access kept the program waiting on the line.
class LeadWatch final : public CardWindow {
public:
    LeadWatch(CardWindow& inner, const EmulatorLink& link, Host& host) : inner_(inner), link_(link), host_(host) {}
    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) override {
        inner_.write(segment, offset, value, now_us);
        note();
    }
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) override {
        const std::uint8_t v = inner_.read(segment, offset, now_us);
        note();
        return v;
    }
    bool needs_real_spacing() const override { return inner_.needs_real_spacing(); }
    void tick(std::int64_t now_us) override {
        inner_.tick(now_us);
        note();
    }
    std::int64_t tick_due_us() const override { return inner_.tick_due_us(); }
    std::int64_t from_us = 0;  // noted from then on
    std::int64_t most_us = 0;

private:
    void note() {
        if (host_.now_us() >= from_us) most_us = std::max(most_us, link_.now_us() - host_.now_us());
    }
    CardWindow& inner_;
    const EmulatorLink& link_;
    Host& host_;
};

constexpr std::int64_t kPassUs = 54'000;  // a control pass's waits

class ServoAheadProgramTest : public CoreTest {};

// The program's idle control screen at 9600 baud, on both protocols, with and without a teaching
// input: after the first passes no access waits on the line for more than a millisecond (asked
// when read, the six positions alone would keep the first feedback read some 26 ms), and the
// readouts still read what the servos and inputs say.
TEST_F(ServoAheadProgramTest, AtTheSlowestRateNoAccessWaitsOnTheLine) {
    struct Case {
        ServoProtocol p;
        const char* file;
    };
    const Case cases[] = {
        {ServoProtocol::maestro, "baud 9600\n"},
        {ServoProtocol::ssc32, "baud 9600\n"},
        {ServoProtocol::maestro, "baud 9600\nteach 0 input 10\n"},
        {ServoProtocol::ssc32, "baud 9600\nteach 0 input A\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(servo_dialect(c.p).name) + " " + c.file);
        state_at_start();
        const ServoMapRead m = parse_servo_map(c.file, c.p);
        ASSERT_TRUE(m.ok()) << m.errors[0];
        Rig rig(c.p, m.map, host());
        if (c.p == ServoProtocol::maestro) {
            rig.maestro().set_input(10, 1023);
        } else {
            rig.ssc32().set_input(0, 255);
        }
        script("wait 0.5\n");  // the connect, the first pose and the first passes
        run_until_script_ends([] { for (;;) MainLoopPass(); });
        LeadWatch watch(rig.card, rig.link, host());
        // the script's first pass starts afresh where the last one cut a pass short
        watch.from_us = now_us() + 2 * kPassUs;
        set_card(&watch);
        const std::size_t before = rig.emulator->received().size();
        script("wait 3\n");  // the error register's checks on the binary protocol among them
        run_until_script_ends([] { for (;;) MainLoopPass(); });
        set_card(&rig.card);
        EXPECT_LE(watch.most_us, 1000);
        EXPECT_GT(rig.emulator->received().size(), before + 50 * 12) << "the passes asked their questions";
        for (int a = 0; a < kAxes; ++a) EXPECT_NEAR(ret.a[a], 128, reading_slack(c.p)) << a;
        if (m.map.teach[0].wired) {
            EXPECT_EQ(sim.a[0], 255);
        }
        EXPECT_TRUE(rig.card.answering());
        EXPECT_TRUE(rig.reports.empty()) << rig.reports[0];
    }
}

class ServoAheadTest : public ::testing::Test {
protected:
    void SetUp() override { set_host(&host_); }
    void TearDown() override { set_host(nullptr); }
    // A control pass as the program makes it: the teaching device, the feedback, the outputs.
    void pass(const pos& out) {
        sim.Learn();
        ret.Feedback();
        pos(out).Send();
    }
    ManualHost host_;
    pos sim{}, ret{};
};

// Poses that change every pass, every axis its own value, and inputs that change too: each
// answer reaches its own axis and register. An answer asked ahead reads the servos as they stood
// when the pass before read its feedback, before that pass's targets went out: the feedback shows
// the pose of two passes before (one, where the feedback takes two exchanges and is asked when
// read); a teaching input asked ahead reads as it was a pass before.
TEST_F(ServoAheadTest, AnswersAskedAheadReachTheirAxesAndQuestions) {
    struct Case {
        ServoProtocol p;
        const char* file;
        int feedback_lag;  // passes
        int teach_lag;
    };
    const Case cases[] = {
        {ServoProtocol::maestro, "teach 0 input 10\nteach 3 input 11\n", 2, 1},
        {ServoProtocol::ssc32, "baud 9600\nteach 1 input A\nteach 4 input D\n", 2, 1},
        // positions and a potentiometer: two exchanges, asked at the read, one after the other
        {ServoProtocol::ssc32, "baud 9600\nfeedback 2 input C\nteach 5 input B\n", 1, 1},
        {ServoProtocol::maestro, "feedback 2 input 9\nteach 5 input 10\n", 1, 1},
    };
    auto pose = [](int k) {
        pos p{};
        for (int a = 0; a < kAxes; ++a) p.a[a] = static_cast<unsigned char>(30 + (37 * k + 29 * a) % 190);
        return p;
    };
    // every input its own reading, new each pass (in 0..255 steps: the binary protocol's 0..1023 scaled)
    auto reading = [](int k, int input) { return (11 * k + 53 * input) % 250; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(servo_dialect(c.p).name) + " " + c.file);
        ServoMapRead m = parse_servo_map(c.file, c.p);
        ASSERT_TRUE(m.ok()) << m.errors[0];
        for (AxisMap& a : m.map.axes) a.speed_us_per_s = 0;  // each servo at its target at once
        m.map.baud_set = true;
        Rig rig(c.p, m.map, host_);
        auto set_inputs = [&](int k) {
            for (int input = 0; input < 12; ++input) {
                if (c.p == ServoProtocol::maestro) {
                    if (input >= 9) rig.maestro().set_input(input, reading(k, input) * 1023 / 255);
                } else if (input < 8) {
                    rig.ssc32().set_input(input, reading(k, input));
                }
            }
        };
        for (int k = 0; k < 12; ++k) {
            set_inputs(k);
            host_.now = std::max(host_.now, rig.link.now_us()) + 20'000;
            pass(pose(k));
            if (k < 3) continue;
            for (int a = 0; a < kAxes; ++a) {
                const AxisMap& axis = m.map.axes[a];
                if (axis.feedback == FeedbackSource::input) {
                    EXPECT_NEAR(ret.a[a], reading(k, axis.feedback_input), 1) << "axis " << a << " pass " << k;
                } else {
                    EXPECT_NEAR(ret.a[a], pose(k - c.feedback_lag).a[a], reading_slack(c.p)) << "axis " << a << " pass " << k;
                }
                if (m.map.teach[a].wired) {
                    EXPECT_NEAR(sim.a[a], reading(k - c.teach_lag, m.map.teach[a].input), 1) << "teach " << a << " pass " << k;
                } else {
                    EXPECT_EQ(sim.a[a], kTeachUnwired) << "teach " << a;
                }
            }
        }
        EXPECT_TRUE(rig.card.answering());
        EXPECT_TRUE(rig.reports.empty()) << rig.reports[0];
    }
}

// An answer asked ahead and taken after a target went out tells where the servo was when asked:
// a servo at rest then cannot have been on its way to the new target. With no speed limit to go
// by, only that tells a garbled answer from the servo's first step toward it.
TEST_F(ServoAheadTest, AnAnswerAskedBeforeATargetIsJudgedAsTheServoStoodThen) {
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        ServoMap map = default_servo_map();
        map.axes[0].speed_us_per_s = 0;
        map.baud_set = true;
        Rig rig(p, map, host_);
        const pos rest{{128, 128, 128, 128, 128, 128}, 0};
        for (int k = 0; k < 4; ++k) {
            host_.now = std::max(host_.now, rig.link.now_us()) + 20'000;
            pass(rest);
        }
        // the next question of channel 0 is answered as if the servo stood near where it will be sent
        const int garbled_us = 1950;
        bool armed = true;
        rig.emulator->set_answer_fault([&](const Bytes& q, Bytes& a) {
            if (!armed) return;
            if (p == ServoProtocol::maestro && q.size() == 2 && q[0] == 0x90 && q[1] == 0) {
                a = {static_cast<std::uint8_t>(garbled_us * 4 & 0xFF), static_cast<std::uint8_t>(garbled_us * 4 >> 8)};
                armed = false;
            } else if (p == ServoProtocol::ssc32 && asks(q, "QP0")) {
                a[0] = static_cast<std::uint8_t>(garbled_us / 10);
                armed = false;
            }
        });
        pos far = rest;
        far.a[0] = 250;  // 1957 us
        host_.now = std::max(host_.now, rig.link.now_us()) + 20'000;
        pass(far);  // its feedback read asks ahead (garbled), then the target goes out
        ASSERT_FALSE(armed);
        host_.now = std::max(host_.now, rig.link.now_us()) + 20'000;
        // the ASCII answer is taken at this read, after the target; the binary protocol took it
        // before the target, with the error register read before every group of targets
        pass(far);
        if (p == ServoProtocol::ssc32) {
            EXPECT_NEAR(ret.a[0], 128, reading_slack(p)) << "the last good reading";
        }
        EXPECT_NE(ret.a[0], value_for(map.axes[0], garbled_us * 4));
        ASSERT_EQ(rig.reports.size(), 1u);
        // (the ASCII protocol's answer read as the middle of its 10 us step)
        const int read_us = garbled_us + servo_dialect(p).position_step_us / 2;
        EXPECT_EQ(rig.reports[0], "the servo controller on /dev/ttyTEST answered a pulse of " + std::to_string(read_us) +
                                      " us for channel 0, where the servo cannot be; such answers are dropped");
        host_.now = std::max(host_.now, rig.link.now_us()) + 20'000;
        pass(far);  // asked after the target: the servo is there
        EXPECT_NEAR(ret.a[0], 250, reading_slack(p));
        EXPECT_EQ(rig.reports.size(), 1u);
    }
}

}  // namespace
}  // namespace armpanel
