// The card over a servo controller, on the test's clock: an emulated controller behind an
// in-process link, reached through the program's own exchanges (pos) and main loop.
#include "backends/servocard/servo_card.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arm/pos.h"
#include "backends/headless/headless_host.h"
#include "platform/clock.h"
#include "state/state.h"
#include "tests/core/core_fixture.h"
#include "tests/support/manual_host.h"
#include "tests/support/servo_emulators.h"
#include "tests/backends/servocard/servo_rig.h"

namespace armpanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

class ServoCardTest : public ::testing::Test {
protected:
    void SetUp() override { set_host(&host_); }
    void TearDown() override { set_host(nullptr); }
    void advance_ms(std::int64_t ms) { host_.now += ms * 1000; }
    std::int64_t now_us() const { return host_.now; }
    ManualHost host_;
};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes target(int ch, int qus) { return {0x84, std::uint8_t(ch), std::uint8_t(qus & 0x7F), std::uint8_t(qus >> 7)}; }
Bytes speed(int ch, int units) { return {0x87, std::uint8_t(ch), std::uint8_t(units & 0x7F), std::uint8_t(units >> 7)}; }
Bytes accel(int ch, int units) { return {0x89, std::uint8_t(ch), std::uint8_t(units & 0x7F), std::uint8_t(units >> 7)}; }
Bytes positions() { return {0x90, 0, 0x90, 1, 0x90, 2, 0x90, 3, 0x90, 4, 0x90, 5}; }

// The bytes each step of a session puts on the line, for both protocols: every servo driven at
// 1500 us from power-on, the default limits (1000 us/s).
TEST_F(ServoCardTest, EachStepPutsTheseBytesOnTheLine) {
    Bytes limits;
    for (int a = 0; a < kAxes; ++a) limits = cat({limits, speed(a, 40), accel(a, 0)});
    // the TTL port's rate byte opens a device-addressed Get Errors: the connect's error reading
    const Bytes m_connect = cat({{0xAA, 12, 0x21}, limits, positions()});
    struct Step {
        const char* what;
        Bytes maestro, ssc32;
    };
    const Step steps[] = {
        {"connect", m_connect, cat({Bytes(5, kGarbledByte), Bytes(5, kGarbledByte), text("\x1bVER\r"),
                                    text("QP0QP1QP2QP3QP4QP5\r")})},
        // the error register is read before every group of targets on the binary protocol
        {"first pose", cat({{0xA1}, target(0, 6008), target(1, 6008), target(2, 6008), target(3, 6008), target(4, 6008), target(5, 6008)}),
         text("#0P1502S1000#1P1502S1000#2P1502S1000#3P1502S1000#4P1502S1000#5P1502S1000T3\r")},
        // the first pass asks at its read, and once it has read every axis asks again for the next pass
        {"first pass", cat({positions(), positions()}), text("QP0QP1QP2QP3QP4QP5\rQP0QP1QP2QP3QP4QP5\r")},
        {"idle", positions(), text("QP0QP1QP2QP3QP4QP5\r")},
        {"one jog", cat({{0xA1}, target(2, 6086)}), text("#2P1522S1000T20\r")},
        // 498 us for axis 0 sets the pace: 251 us in 0.498 s is 504 us/s (20 units), 282 us 567 (23)
        {"playback line", cat({{0xA1}, speed(1, 20), speed(3, 23), target(0, 8000), target(1, 5004), target(3, 7137)}),
         text("#0P2000S1000#1P1251S1000#3P1784S1000T498\r")},
    };
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(p == ServoProtocol::maestro ? "binary" : "ascii");
        const ServoMap map = default_servo_map();
        Rig rig(p, map, host_, /*start=*/false);
        for (int a = 0; a < kAxes; ++a) rig.emulator->power_on(a, 1500);
        std::size_t seen = 0;
        auto sent = [&] {
            const Bytes all = rig.emulator->received();
            const Bytes fresh(all.begin() + static_cast<long>(seen), all.end());
            seen = all.size();
            return fresh;
        };
        pos ret{}, sim{};
        auto control_pass = [&](const pos& pan) {
            sim.Learn();
            ret.Feedback();
            pos(pan).Send();
        };
        std::string error;
        ASSERT_TRUE(rig.card.start(error, now_us()));
        EXPECT_EQ(sent(), p == ServoProtocol::maestro ? steps[0].maestro : steps[0].ssc32) << steps[0].what;
        pos pan{{128, 128, 128, 128, 128, 128}, 0};
        pan.Send();
        EXPECT_EQ(sent(), p == ServoProtocol::maestro ? steps[1].maestro : steps[1].ssc32) << steps[1].what;
        advance_ms(100);
        for (int k : {2, 3}) {
            control_pass(pan);
            EXPECT_EQ(sent(), p == ServoProtocol::maestro ? steps[k].maestro : steps[k].ssc32) << steps[k].what;
        }
        advance_ms(100);
        pan.a[2] = 133;
        pan.Send();
        EXPECT_EQ(sent(), p == ServoProtocol::maestro ? steps[4].maestro : steps[4].ssc32) << steps[4].what;
        advance_ms(100);
        pos line{{255, 64, 133, 200, 128, 128}, 0};
        line.Send();
        EXPECT_EQ(sent(), p == ServoProtocol::maestro ? steps[5].maestro : steps[5].ssc32) << steps[5].what;

        // a pause 0.25 s into the move: the arm is held where it is, the other axes get nothing (the
        // answer asked ahead by the last pass is too old for it: asked again, and then ahead)
        advance_ms(250);
        ret.Feedback();
        ret.Send();
        const pos held = ret;  // the last pose sent
        const Bytes pause = sent();
        const Bytes questions = p == ServoProtocol::maestro ? positions() : text("QP0QP1QP2QP3QP4QP5\r");
        const Bytes asked_twice = cat({questions, questions});
        ASSERT_GE(pause.size(), asked_twice.size());
        EXPECT_EQ(Bytes(pause.begin(), pause.begin() + static_cast<long>(asked_twice.size())), asked_twice);
        const Bytes moves(pause.begin() + static_cast<long>(asked_twice.size()), pause.end());
        // (the ASCII protocol reads the middle of a 10 us step: within a unit)
        for (int a : {2, 4, 5}) EXPECT_NEAR(ret.a[a], line.a[a], reading_slack(p)) << a;
        for (int a : {0, 1, 3}) EXPECT_NE(ret.a[a], line.a[a]) << "still on the way: " << a;
        if (p == ServoProtocol::maestro) {
            // Set Speed and Set Target for the three moving channels only, the error register
            // read once before the targets
            int error_reads = 0;
            for (std::size_t i = 0; i < moves.size();) {
                if (moves[i] == 0xA1) {
                    ++error_reads;
                    ++i;
                    continue;
                }
                ASSERT_LE(i + 4, moves.size());
                EXPECT_TRUE(moves[i] == 0x87 || moves[i] == 0x84) << i;
                EXPECT_TRUE(moves[i + 1] == 0 || moves[i + 1] == 1 || moves[i + 1] == 3) << int(moves[i + 1]);
                i += 4;
            }
            EXPECT_EQ(error_reads, 1);
            EXPECT_EQ(Bytes(moves.end() - 12, moves.end()),
                      cat({target(0, pulse_for(map.axes[0], ret.a[0])), target(1, pulse_for(map.axes[1], ret.a[1])),
                           target(3, pulse_for(map.axes[3], ret.a[3]))}));
        } else {
            const std::string line_text(moves.begin(), moves.end());
            EXPECT_EQ(line_text.rfind("#0P", 0), 0u) << line_text;
            EXPECT_NE(line_text.find("#1P"), std::string::npos) << line_text;
            EXPECT_NE(line_text.find("#3P"), std::string::npos) << line_text;
            EXPECT_EQ(line_text.back(), '\r');
        }

        // a reconnect: the controller set up again, the arm found, the last pose sent once more
        advance_ms(2000);
        rig.link.unplug();
        ret.Feedback();
        EXPECT_FALSE(rig.card.answering());
        rig.link.plug_in();
        sent();
        advance_ms(1000);
        ReadFeedback(0);
        const Bytes again = sent();
        Bytes expected;
        if (p == ServoProtocol::maestro) {
            Bytes targets;
            for (int a = 0; a < kAxes; ++a) targets = cat({targets, target(a, pulse_for(map.axes[a], held.a[a]))});
            expected = cat({{0x90, 0}, m_connect, targets, positions()});
        } else {
            std::string group;
            for (int a = 0; a < kAxes; ++a)
                group.append("#").append(std::to_string(a)).append("P")
                    .append(std::to_string((pulse_for(map.axes[a], held.a[a]) + 2) / 4)).append("S1000");
            // the rate found again, the arm read, the targets with the time of the longest move (a 10 us
            // step at 1000 us/s at most), then the positions asked again
            const std::string asked(questions.begin(), questions.end());
            const std::string head = std::string(10, static_cast<char>(kGarbledByte)) + "\x1bVER\rQP0\r" + asked + group + "T";
            const std::string tail = "\r" + asked;
            const std::string on_line(again.begin(), again.end());
            ASSERT_GT(on_line.size(), head.size() + tail.size()) << on_line;
            const std::string time_ms = on_line.substr(head.size(), on_line.size() - head.size() - tail.size());
            ASSERT_TRUE(!time_ms.empty() && time_ms.find_first_not_of("0123456789") == std::string::npos) << on_line;
            EXPECT_LE(std::stoi(time_ms), 10) << on_line;
            expected = text(head + time_ms + tail);
        }
        EXPECT_EQ(std::string(again.begin(), again.end()), std::string(expected.begin(), expected.end()));
        EXPECT_TRUE(rig.card.answering());
    }
}

// Answers no controller gives: dropped, reported once, and the register keeps its last value.
TEST_F(ServoCardTest, AnAnswerThatCannotBeIsAMissNeverAValue) {
    struct Case {
        const char* what;
        ServoProtocol p;
        const char* file;
        std::function<Bytes(const Bytes& question)> answer;
        const char* report;
    };
    auto each = [](Bytes per_question, std::size_t question_bytes) {
        return [=](const Bytes& q) {
            Bytes out;
            for (std::size_t i = 0; i + question_bytes <= q.size(); i += question_bytes) out = cat({out, per_question});
            return out;
        };
    };
    const ServoProtocol m = ServoProtocol::maestro, a = ServoProtocol::ssc32;
    const Case cases[] = {
        {"a 16 ms pulse", m, "", each({0xFF, 0xFF}, 2),
         "the servo controller on /dev/ttyTEST answered a pulse of 16383 us, which cannot be; such answers are dropped"},
        {"a 64 us pulse", m, "", each({0x00, 0x01}, 2),
         "the servo controller on /dev/ttyTEST answered a pulse of 64 us, which cannot be; such answers are dropped"},
        {"an analog input over 1023", m, "feedback 0 input 8\nfeedback 1 echo\nfeedback 2 echo\nfeedback 3 echo\nfeedback 4 echo\nfeedback 5 echo\n",
         each({0x00, 0x04}, 2),
         "the servo controller on /dev/ttyTEST answered an input reading of 1024, which cannot be; such answers are dropped"},
        {"a pulse of 200 us", a, "baud 115200\n", [](const Bytes& q) { return Bytes(std::size_t(std::count(q.begin(), q.end(), 'Q')), 20); },
         "the servo controller on /dev/ttyTEST answered a pulse of 205 us, which cannot be; such answers are dropped"},
        {"extra bytes", m, "", [](const Bytes& q) { return Bytes(q.size() + 1, 0x17); },
         "the servo controller on /dev/ttyTEST answered more bytes than it was asked for; such answers are dropped"},
        {"text", a, "baud 115200\n", [](const Bytes&) { return text("1500 1500 1500\r\n"); },
         "the servo controller on /dev/ttyTEST answered with text where it should answer bytes; such answers are dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ServoMapRead map = parse_servo_map(c.file, c.p);
        ASSERT_TRUE(map.ok()) << map.errors[0];
        AnsweringLink link(c.answer);
        std::vector<std::string> reports;
        ServoCard card(c.p, map.map, link, "/dev/ttyTEST", [&](const std::string& s) { reports.push_back(s); });
        std::string error;
        ASSERT_TRUE(card.start(error));
        set_card(&card);
        pos{{10, 20, 30, 40, 50, 60}, 0}.Send();
        for (int pass = 0; pass < 3; ++pass) {
            pos ret{};
            ret.Feedback();
            for (int x = 0; x < kAxes; ++x) EXPECT_EQ(ret.a[x], 10 * (x + 1)) << "where it was sent: " << x;
        }
        EXPECT_EQ(std::count(reports.begin(), reports.end(), c.report), 1) << (reports.empty() ? "" : reports.back());
        EXPECT_TRUE(card.answering());
        set_card(nullptr);
    }
}

// Whatever a controller answers, no target ever leaves the map, and in closed loop (the arm sent
// where it reads) a garbled answer moves nothing.
TEST_F(ServoCardTest, NoTargetOutsideTheMapWhateverIsAnswered) {
    ServoMap map = default_servo_map();
    map.axes[1] = AxisMap{1, 700, 2300};
    map.axes[4] = AxisMap{4, 2100, 900};
    map.axes[2].feedback = FeedbackSource::input;
    map.axes[2].feedback_input = 9;
    map.baud_set = true;
    std::mt19937 random(7);
    for (ServoProtocol p : kAllServoProtocols) {
        Bytes sent;
        AnsweringLink link([&](const Bytes& q) {
            sent.insert(sent.end(), q.begin(), q.end());
            // as often as not, as many bytes as were asked for
            const std::size_t asked = p == ServoProtocol::maestro
                                          ? 2 * std::size_t(std::count(q.begin(), q.end(), 0x90) + std::count(q.begin(), q.end(), 0xA1))
                                          : std::size_t(std::count(q.begin(), q.end(), 'Q') + std::count(q.begin(), q.end(), 'V'));
            Bytes out(random() % 2 ? asked : random() % 16);
            for (auto& b : out) b = static_cast<std::uint8_t>(random());
            return out;
        });
        ServoCard card(p, map, link, "/dev/ttyTEST", [](const std::string&) {});
        std::string error;
        ASSERT_TRUE(card.start(error));
        set_card(&card);
        pos ret{};
        for (int pass = 0; pass < 300; ++pass) {
            advance_ms(50);
            ret.Feedback();
            ret.Send();
        }
        set_card(nullptr);
        int targets = 0;
        auto check = [&](int ch, int us) {
            ++targets;
            const AxisMap& axis = map.axes[ch];
            EXPECT_GE(us, std::min(axis.low_us, axis.high_us)) << ch;
            EXPECT_LE(us, std::max(axis.low_us, axis.high_us)) << ch;
        };
        if (p == ServoProtocol::maestro) {
            for (std::size_t i = 0; i < sent.size();) {
                const std::uint8_t c = sent[i];
                if (c == 0x84) check(sent[i + 1], (sent[i + 2] | sent[i + 3] << 7) / 4);
                i += c == 0x84 || c == 0x87 || c == 0x89 ? 4 : c == 0x90 ? 2 : 1;
            }
        } else {
            const std::string s(sent.begin(), sent.end());
            for (std::size_t i = s.find('#'); i != std::string::npos; i = s.find('#', i + 1)) {
                const int ch = std::atoi(s.c_str() + i + 1);
                check(ch, std::atoi(s.c_str() + s.find('P', i) + 1));
            }
        }
        EXPECT_GT(targets, 0);
    }
}

// Three axes of one playback line arrive within a pulse frame of each other (the emulator's
// record of when each pulse reached its target), whether the program reads the card all along
// (the control screen) or leaves it alone after the line (the edit screen, dialogs, pause: the
// back end's tick alone, at the clock's ticks and when the card asks for it), on both controllers.
TEST_F(ServoCardTest, AThreeAxisMoveArrivesTogether) {
    struct Case {
        ServoProtocol p;
        const char* file;
        pos line = pos{{250, 20, 128, 60, 128, 128}, 0};
        pos before = pos{{128, 128, 128, 128, 128, 128}, 0};
        int wait_ms = 1000;  // from `before` to the line: at rest there, or still on the way
    };
    const Case cases[] = {
        {ServoProtocol::maestro, "axis 0 speed 1000\naxis 1 speed 400\naxis 3 speed 2000\n"},
        // ramps of some units: the emulator steps a ramp every ms, and at the least accelerations
        // the last fraction of a microsecond lands tens of ms apart whatever was planned
        {ServoProtocol::maestro, "axis 0 speed 1000 accel 6000\naxis 1 speed 400 accel 5000\naxis 3 accel 8000\n"},
        {ServoProtocol::maestro, "axis 0 speed 200\naxis 1 speed 200\naxis 3 speed 200\n"},
        {ServoProtocol::maestro, "axis 0 speed 74\naxis 1 speed 74\naxis 3 speed 74\n"},  // held at 50
        {ServoProtocol::maestro, "move_ms 2000\n"},
        // 20 us in 2.4 s is slower than the controller's least speed: the target goes out late
        {ServoProtocol::maestro, "axis 0 speed 200\n", pos{{250, 128, 128, 133, 128, 128}, 0}},
        // a line sent while the servos are still on their way to the one before: each goes on from its speed
        {ServoProtocol::maestro, "axis 0 speed 600 accel 2000\naxis 1 speed 600 accel 2000\naxis 3 speed 600 accel 2000\n",
         pos{{250, 20, 128, 250, 128, 128}, 0}, pos{{190, 100, 128, 200, 128, 128}, 0}, 400},
        {ServoProtocol::ssc32, "baud 115200\naxis 0 speed 1000\naxis 1 speed 400\naxis 3 speed 2000\n"},
        {ServoProtocol::ssc32, "baud 115200\nmove_ms 1500\n"},
    };
    for (const Case& c : cases) {
        for (bool reading : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (reading ? " read every 10 ms" : " left alone"));
            const ServoMapRead map = parse_servo_map(c.file, c.p);
            ASSERT_TRUE(map.ok()) << map.errors[0];
            Rig rig(c.p, map.map, host_, false);
            for (int a = 0; a < kAxes; ++a) rig.emulator->power_on(a, 1500);
            std::string error;
            ASSERT_TRUE(rig.card.start(error, now_us()));
            pos{{128, 128, 128, 128, 128, 128}, 0}.Send();
            advance_ms(1000);
            rig.card.tick(now_us());  // the host ticks the card from the start
            pos(c.before).Send();
            for (int ms = 0; ms < c.wait_ms; ms += 10) {
                advance_ms(10);
                rig.card.tick(now_us());
            }
            pos(c.line).Send();
            const std::int64_t start = now_us();
            while (now_us() < start + 12'000'000) {
                if (reading) {
                    advance_ms(10);
                    ReadFeedback(0);
                    rig.card.tick(now_us());  // the host's tick comes with its waits
                } else {
                    // an idle host wakes at the clock's next tick, or sooner where the card asks
                    host_.now = std::min(next_tick_us(now_us()), rig.card.tick_due_us());
                    rig.card.tick(now_us());
                }
            }
            std::vector<std::int64_t> at;
            for (int a : {0, 1, 3}) {
                if (c.line.a[a] == 128) continue;
                rig.emulator->position_qus(a, now_us());  // its motion stepped up to now
                at.push_back(rig.emulator->reached_us(a));
            }
            ASSERT_GT(*std::min_element(at.begin(), at.end()), start);
            const std::int64_t first = *std::min_element(at.begin(), at.end()), last = *std::max_element(at.begin(), at.end());
            EXPECT_LE(last - first, kPulseFrameUs) << "spread " << (last - first) << " us over " << (last - start) << " us";
            EXPECT_GT(last - start, 800'000);  // paced by the slowest, not at full speed
        }
    }
}

// The ASCII controller ships at 9600: without a baud line it is found at whichever rate its
// button sets, and the answer wait fits the rate.
TEST_F(ServoCardTest, TheAsciiControllerIsFoundAtItsRate) {
    for (int rate : {115200, 38400, 9600, 19200}) {
        SCOPED_TRACE(rate);
        Rig rig(ServoProtocol::ssc32, default_servo_map(), host_, false);
        rig.emulator->set_baud(rate);
        rig.emulator->set_answer_delay_us(5000);  // the slowest the manual allows
        for (int a = 0; a < kAxes; ++a) rig.emulator->power_on(a, 1500);
        std::string error;
        ASSERT_TRUE(rig.card.start(error, now_us()));
        if (rate == 19200) {
            EXPECT_FALSE(rig.card.answering());
            ASSERT_FALSE(rig.reports.empty());
            EXPECT_EQ(rig.reports[0], "the servo controller on /dev/ttyTEST answers at none of 115200, 38400, 9600 baud; "
                                      "a baud line in servo.txt sets another");
            continue;
        }
        ASSERT_FALSE(rig.reports.empty());
        EXPECT_EQ(rig.reports[0], "the servo controller on /dev/ttyTEST answers at " + std::to_string(rate) + " baud");
        EXPECT_EQ(rig.card.baud(), rate);
        pos sent{{100, 110, 120, 130, 140, 150}, 0};
        sent.Send();
        for (int pass = 0; pass < 5; ++pass) {
            advance_ms(1000);
            pos ret{};
            ret.Feedback();
            for (int a = 0; a < kAxes; ++a) EXPECT_NEAR(ret.a[a], sent.a[a], 1) << a;
        }
        EXPECT_TRUE(rig.card.answering());
        EXPECT_EQ(rig.reports.size(), 1u);  // the rate, and nothing else
    }
    // a baud line at the factory rate: the answer wait is the line's time, not a flat 5 ms
    const ServoMapRead m = parse_servo_map("baud 9600\n", ServoProtocol::ssc32);
    Rig rig(ServoProtocol::ssc32, m.map, host_);
    rig.emulator->set_answer_delay_us(5000);
    EXPECT_EQ(rig.card.answer_ms(), 41);  // 31 bytes at 9600, the manual's 5 ms and 3 to spare
    pos ret{};
    for (int pass = 0; pass < 5; ++pass) ret.Feedback();
    EXPECT_TRUE(rig.card.answering());
}

// A timed move is never started again for a servo whose target did not change.
TEST_F(ServoCardTest, ATimedMoveArrivesInItsTime) {
    const ServoMapRead m = parse_servo_map("baud 115200\nmove_ms 500\naxis 0 speed 0\n", ServoProtocol::ssc32);
    Rig rig(ServoProtocol::ssc32, m.map, host_, false);
    rig.emulator->power_on(0, 1000);
    std::string error;
    ASSERT_TRUE(rig.card.start(error, now_us()));
    const std::int64_t start = now_us();
    const pos far{{255, 128, 128, 128, 128, 128}, 0};
    for (int pass = 0; pass < 100; ++pass) {
        pos(far).Send();
        pos ret{};
        ret.Feedback();
        advance_ms(10);
    }
    const std::int64_t took = rig.emulator->reached_us(0) - start;
    EXPECT_GE(took, 490'000);
    EXPECT_LE(took, 520'000);
}

TEST_F(ServoCardTest, UnknownRegistersAndChannelsReadAsNoChannel) {
    Rig rig(ServoProtocol::maestro, instant_map(), host_);
    rig.emulator->clear_received();
    EXPECT_EQ(peekb(0xD000, 0x12), kCardNoChannel);
    EXPECT_EQ(peekb(0xC000, 0x11), kCardNoChannel);
    pokeb(0xD000, 0xE6, 0x70);  // feedback channel 7: no such axis
    pokeb(0xD000, 0xE7, 0);
    EXPECT_EQ(peekb(0xD000, 0x11), kCardNoChannel);
    EXPECT_EQ(peekb(0xD000, 0x10), 128);  // teaching channel 0, unwired
    pokeb(0xC000, 0xE0, 1);                // another segment: nothing sent
    EXPECT_TRUE(rig.emulator->received().empty());
}

TEST_F(ServoCardTest, ALostControllerIsReportedOnceHeldAndTriedAgainEverySecond) {
    struct Case {
        const char* how;
        void (*lose)(Rig&);
        void (*regain)(Rig&);
        bool opens_while_lost;  // the port opens but nothing answers
    };
    const Case cases[] = {
        {"stops answering", [](Rig& r) { r.emulator->set_answering(false); },
         [](Rig& r) { r.emulator->set_answering(true); }, true},
        {"unplugged", [](Rig& r) { r.link.unplug(); }, [](Rig& r) { r.link.plug_in(); }, false},
    };
    for (ServoProtocol p : kAllServoProtocols)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.how);
            Rig rig(p, instant_map(), host_);
            pos{{100, 110, 120, 130, 140, 150}, 0}.Send();
            pos ret{};
            ret.Feedback();
            const pos held = ret;
            EXPECT_NEAR(ret.a[3], 130, reading_slack(p));
            EXPECT_EQ(rig.link.opens(), 1);

            c.lose(rig);
            pos{{200, 200, 200, 200, 200, 200}, 0}.Send();
            // one exchange a pass; the first pass may take the answer asked ahead before the loss
            for (int pass = 0; pass < kMissesToLose + 1; ++pass) ret.Feedback();
            for (int a = 0; a < kAxes; ++a) EXPECT_EQ(ret.a[a], held.a[a]) << "holds the last value of " << a;
            ASSERT_EQ(rig.reports.size(), 1u) << (rig.reports.empty() ? "" : rig.reports[0]);
            EXPECT_EQ(rig.reports[0],
                      "the servo controller on /dev/ttyTEST stopped answering; its reads keep their last values, "
                      "trying again every second");
            EXPECT_FALSE(rig.card.answering());

            // tried again once a second, never in between
            for (int s = 1; s <= 3; ++s) {
                advance_ms(500);
                ret.Feedback();
                EXPECT_EQ(rig.link.opens(), c.opens_while_lost ? s : 1) << "half a second into try " << s;
                advance_ms(500);
                ret.Feedback();
                EXPECT_EQ(rig.link.opens(), c.opens_while_lost ? s + 1 : 1) << "try " << s;
            }
            EXPECT_EQ(rig.reports.size(), 1u);

            c.regain(rig);
            pos sent{{90, 91, 92, 93, 94, 95}, 0};
            sent.Send();  // still dropped until the next try
            rig.emulator->clear_received();
            advance_ms(1000);
            ret.Feedback();
            ASSERT_EQ(rig.reports.size(), 2u);
            EXPECT_EQ(rig.reports[1], "the servo controller on /dev/ttyTEST answers again");
            EXPECT_TRUE(rig.card.answering());
            for (int a = 0; a < kAxes; ++a) {
                EXPECT_EQ(rig.emulator->target_qus(a), held_target(p, pulse_for(instant_map().axes[a], sent.a[a])))
                    << "sent again: " << a;
                EXPECT_NEAR(ret.a[a], sent.a[a], reading_slack(p)) << a;
            }
        }
}

TEST_F(ServoCardTest, AnAnswerMissedNowAndThenIsNotALoss) {
    Rig rig(ServoProtocol::maestro, instant_map(), host_);
    pos{{100, 110, 120, 130, 140, 150}, 0}.Send();
    auto axis3 = [] { return ReadFeedback(3); };
    EXPECT_EQ(axis3(), 130);
    pos{{100, 110, 120, 77, 140, 150}, 0}.Send();
    const char* answers = "--+--";  // two missed, one answered, two missed: never three in a row
    int held = 130;  // a missed answer leaves the last value
    for (const char* a = answers; *a; ++a) {
        rig.emulator->set_answering(*a == '+');
        if (*a == '+') held = 77;
        EXPECT_EQ(axis3(), held) << a - answers;
        EXPECT_TRUE(rig.card.answering()) << a - answers;
    }
    EXPECT_TRUE(rig.reports.empty());
    rig.emulator->set_answering(false);
    EXPECT_EQ(axis3(), 77);
    EXPECT_FALSE(rig.card.answering());
    EXPECT_EQ(rig.reports.size(), 1u);
}

TEST_F(ServoCardTest, ALateAnswerIsNotTakenForTheNextOne) {
    for (ServoProtocol p : kAllServoProtocols) {
        Rig rig(p, instant_map(), host_);
        pos{{100, 110, 120, 0, 255, 150}, 0}.Send();
        EXPECT_NEAR(ReadFeedback(3), 0, reading_slack(p));
        pos{{100, 110, 120, 50, 255, 150}, 0}.Send();
        rig.link.hold_answers(true);
        EXPECT_NEAR(ReadFeedback(3), 0, reading_slack(p));  // no answer in time: the last value
        rig.link.hold_answers(false);   // axis 3's answer comes now, too late
        EXPECT_EQ(ReadFeedback(4), 255);
        EXPECT_NEAR(ReadFeedback(3), 50, reading_slack(p));
        EXPECT_TRUE(rig.reports.empty()) << rig.reports[0];
    }
}

// The program on the control screen: jogs reach the controller, the teaching device drives it.
class ServoProgramTest : public CoreTest {};

TEST_F(ServoProgramTest, JogsAndTheTeachingDeviceDriveTheServos) {
    const ServoMapRead m = parse_servo_map("teach 0 input 16\nteach 1 input 17\n", ServoProtocol::maestro);
    ASSERT_TRUE(m.ok());
    Rig rig(ServoProtocol::maestro, m.map, host());
    rig.maestro().set_input(16, 0);
    rig.maestro().set_input(17, 1023);
    CON = 0;
    script("wait 0.2\nkey 0\nkey 0\nkey p\nwait 0.2\n");  // axis 0 up twice, down once, by the step of 5
    run_until_script_ends([] { for (;;) MainLoopPass(); });
    EXPECT_EQ(pan.a[0], 133);
    EXPECT_EQ(rig.maestro().target_qus(0), pulse_for(m.map.axes[0], 133));
    EXPECT_EQ(ret.a[0], 133);
    EXPECT_EQ(sim.a[0], 0);
    EXPECT_EQ(sim.a[1], 255);
    EXPECT_EQ(sim.a[2], 128);

    script("key F3\nwait 0.2\n");  // the simulator drives the arm
    run_until_script_ends([] { for (;;) MainLoopPass(); });
    EXPECT_EQ(rig.maestro().target_qus(0), pulse_for(m.map.axes[0], 0));
    EXPECT_EQ(rig.maestro().target_qus(1), pulse_for(m.map.axes[1], 255));
    EXPECT_EQ(rig.maestro().target_qus(2), pulse_for(m.map.axes[2], 128));
    EXPECT_TRUE(rig.reports.empty());
}

// The arm window's line about the teaching device tells the truth: with no teach line in
// servo.txt every channel reads the centre, and the caption must not promise inputs.
TEST_F(ServoCardTest, TheTeachingDeviceCaptionSaysWhetherAnInputIsWired) {
    struct Case {
        const char* file;
        const char* caption;
    };
    const Case cases[] = {
        {"", kServoTeachUnwired},
        {"teach 3 none\n", kServoTeachUnwired},
        {"feedback 0 input 8\n", kServoTeachUnwired},  // a feedback input is not a teaching one
        {"teach 0 input 10\n", kServoTeachSource},
        {"teach 5 input 11\n", kServoTeachSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ServoMapRead map = parse_servo_map(c.file, ServoProtocol::maestro);
        ASSERT_TRUE(map.ok()) << map.errors[0];
        Rig rig(ServoProtocol::maestro, map.map, host_, false);
        EXPECT_STREQ(rig.card.teach_source(), c.caption);
    }
}

}  // namespace
}  // namespace armpanel
