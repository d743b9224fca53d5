// An answer is taken only when it can be true; the pause, closed loop and Reset go by good values
// only, and with none they hold the last target. Misses are counted per question.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_host.h"
#include "tests/backends/servocard/servo_rig.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ServoAnswerTest : public CoreTest {
protected:
    void run(const std::string& text) {
        script(text);
        run_until_script_ends([] { for (;;) MainLoopPass(); });
    }
};

// Every target the bytes send to a channel, in quarter-microseconds.
std::vector<int> targets_sent(ServoProtocol p, const Bytes& bytes, int channel) {
    std::vector<int> out;
    if (p == ServoProtocol::maestro) {
        for (std::size_t i = 0; i + 3 < bytes.size(); ++i)
            if (bytes[i] == 0x84 && bytes[i + 1] == channel) out.push_back(bytes[i + 2] | bytes[i + 3] << 7);
        return out;
    }
    const std::string text(bytes.begin(), bytes.end());
    const std::string group = "#" + std::to_string(channel) + "P";
    for (std::size_t i = text.find(group); i != std::string::npos; i = text.find(group, i + 1))
        out.push_back(std::atoi(text.c_str() + i + group.size()) * 4);
    return out;
}

bool asks(const Bytes& question, const std::string& what) {
    return std::string(question.begin(), question.end()).find(what) != std::string::npos;
}

// Answers that look possible but cannot be true: F9 (the pause sends the arm where its feedback
// says it is) moves no idle servo.
TEST_F(ServoAnswerTest, ThePauseGoesByGoodValuesOnly) {
    struct Case {
        const char* what;
        ServoProtocol protocol;
        ControllerEmulator::AnswerFault fault;
    };
    std::mt19937 random(7);
    const Case cases[] = {
        {"0xFF for channel 0 (2550 us, past what the ASCII controller sends)", ServoProtocol::ssc32,
         [](const Bytes& q, Bytes& a) {
             if (asks(q, "QP0")) a[0] = 0xFF;
         }},
        {"0x31 for channel 0 (490 us)", ServoProtocol::ssc32,
         [](const Bytes& q, Bytes& a) {
             if (asks(q, "QP0")) a[0] = 0x31;
         }},
        {"1000 us for channel 0, where it cannot have gone", ServoProtocol::ssc32,
         [](const Bytes& q, Bytes& a) {
             if (asks(q, "QP0")) a[0] = 100;
         }},
        // (none within the answers' margin of the idle servos' 1502 us, which no check tells from the truth)
        {"random pulses of 400-2600 us on the binary protocol", ServoProtocol::maestro,
         [&random](const Bytes& q, Bytes& a) {
             if (q.empty() || q[0] != 0x90 || a.size() != 2) return;
             int qus = 0;
             do {
                 qus = std::uniform_int_distribution<int>(1600, 10400)(random);
             } while (std::abs(qus - 1502 * kQuartersPerUs) <= kAnswerMarginUs * kQuartersPerUs);
             a = {static_cast<std::uint8_t>(qus & 0xFF), static_cast<std::uint8_t>(qus >> 8)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state_at_start();
        Rig rig(c.protocol, default_servo_map(), host());
        run("wait 0.5\n");
        int before[kAxes];
        for (int a = 0; a < kAxes; ++a) before[a] = rig.emulator->target_qus(a);
        rig.emulator->set_answer_fault(c.fault);
        rig.emulator->clear_received();
        run("wait 0.3\nkey F9\nwait 0.5\nkey F9\nwait 0.5\n");
        for (int a = 0; a < kAxes; ++a)
            for (int t : targets_sent(c.protocol, rig.emulator->received(), a)) EXPECT_EQ(t, before[a]) << a;
        EXPECT_TRUE(rig.card.answering());
    }
}

// An idle servo read back in the ASCII controller's 10 us steps reads as the pulse it was sent:
// closed loop (F2) sends it nothing new.
TEST_F(ServoAnswerTest, ClosedLoopMovesNoIdleAxisOnTheAsciiController) {
    Rig rig(ServoProtocol::ssc32, default_servo_map(), host());
    run("wait 0.5\n");
    ASSERT_EQ(rig.emulator->target_qus(0), 1502 * 4);  // 128 on 1000-2000 us
    rig.emulator->clear_received();
    run("key F2\nwait 1\n");
    for (int a = 0; a < kAxes; ++a) EXPECT_EQ(rig.emulator->target_qus(a), 1502 * 4) << a;
    const Bytes sent = rig.emulator->received();
    EXPECT_EQ(std::string(sent.begin(), sent.end()).find('#'), std::string::npos) << "no move line";
}

// A question left unanswered is counted on its own, whatever other questions answer: named
// once, the controller still in use for the rest.
TEST_F(ServoAnswerTest, MissesAreCountedPerQuestion) {
    const ServoMapRead m = parse_servo_map("baud 9600\nfeedback 0 input C\nteach 1 input D\n", ServoProtocol::ssc32);
    ASSERT_TRUE(m.ok());
    Rig rig(ServoProtocol::ssc32, m.map, host());
    rig.ssc32().set_input(2, 77);
    rig.ssc32().set_input(3, 200);
    run("wait 0.5\n");
    EXPECT_EQ(ret.a[0], 77);
    rig.emulator->set_answer_fault([](const Bytes& q, Bytes& a) {
        if (asks(q, "VC")) a.clear();
    });
    rig.ssc32().set_input(3, 20);
    run("wait 3\n");
    EXPECT_TRUE(rig.card.answering());
    EXPECT_EQ(sim.a[1], 20) << "the teaching input still answers";
    EXPECT_EQ(ret.a[0], 77) << "the last good value";
    int named = 0;
    for (const std::string& r : rig.reports)
        named += r == "the servo controller on /dev/ttyTEST gave 3 answers in a row to input C that are missing or "
                      "cannot be; it keeps its last good value";
    EXPECT_EQ(named, 1);
}

// Positions that keep missing leave no good value: the axis reads as its last target, so that
// the pause holds it there.
TEST_F(ServoAnswerTest, WithNoGoodValueTheAxisReadsAsItsLastTarget) {
    Rig rig(ServoProtocol::maestro, default_servo_map(), host());
    run("wait 0.5\nkey 0\nwait 1\n");  // axis 0 jogged up by 5 and arrived
    const int target = rig.emulator->target_qus(0);
    rig.emulator->set_answer_fault([](const Bytes& q, Bytes& a) {
        if (q.size() >= 2 && q[q.size() - 2] == 0x90 && q.back() == 0) a = {0x40, 0x1F};  // 2000 us
    });
    run("wait 1\nkey F9\nwait 0.5\n");
    EXPECT_EQ(ret.a[0], 133);
    EXPECT_EQ(rig.emulator->target_qus(0), target);
}

// The binary-protocol controller on its TTL port, detecting its rate, reads nothing until a 0xAA;
// on the command port the byte opens a whole device-addressed packet, so no protocol error comes
// of it; an error the controller had before the connect is still named.
TEST_F(ServoAnswerTest, TheConnectShowsTheRateAndReadsTheErrors) {
    for (const bool detecting : {true, false}) {
        SCOPED_TRACE(detecting ? "TTL port detecting its rate" : "command port");
        state_at_start();
        Rig rig(ServoProtocol::maestro, instant_map(), host(), false);
        for (int a = 0; a < kAxes; ++a) rig.emulator->power_on(a, 1500);
        if (detecting) rig.maestro().use_ttl_port_detecting();
        if (!detecting) {
            rig.maestro().set_on_error(MaestroEmulator::OnError::hold);
            rig.maestro().raise_error(MaestroEmulator::kSerialSignalError);
        }
        std::string error;
        ASSERT_TRUE(rig.card.start(error, now_us()));
        run("wait 0.5\nkey 0\nwait 0.5\n");
        EXPECT_TRUE(rig.card.answering());
        EXPECT_EQ(rig.emulator->target_qus(0), pulse_for(instant_map().axes[0], 133));
        EXPECT_EQ(rig.maestro().errors(), 0);
        const std::vector<std::string> said = rig.reports;
        if (detecting) {
            EXPECT_TRUE(said.empty()) << said[0];
        } else {
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said[0], "the servo controller on /dev/ttyTEST reports a serial signal error (noise, or a wrong baud rate)");
        }
    }
}

// A controller a little slower than its manual's longest answer time (5 ms) is still answered,
// on the longest questions there are (the highest channels, at 9600 baud).
TEST_F(ServoAnswerTest, AnAnswerJustPastTheManualsLongestIsTaken) {
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        ServoMap map = instant_map();
        map.baud = 9600;
        const int top = servo_channels(p) - kAxes;
        for (int a = 0; a < kAxes; ++a) map.axes[a].channel = top + a;
        Rig rig(p, map, host(), false);
        rig.emulator->set_baud(9600);
        for (int a = 0; a < kAxes; ++a) rig.emulator->power_on(top + a, 1500);
        std::string error;
        ASSERT_TRUE(rig.card.start(error, now_us()));
        rig.emulator->set_answer_delay_us(6500);
        run("wait 1\n");
        EXPECT_TRUE(rig.card.answering());
        EXPECT_TRUE(rig.reports.empty()) << rig.reports[0];
    }
}

}  // namespace
}  // namespace armpanel
