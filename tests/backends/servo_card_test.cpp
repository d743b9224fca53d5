// The card over a servo controller, on the test's clock: an emulated controller behind an
// in-process link, reached through the program's own exchanges (pos) and main loop.
#include "backends/servocard/servo_card.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arm/pos.h"
#include "backends/headless/headless_host.h"
#include "state/state.h"
#include "tests/core/core_fixture.h"
#include "tests/support/manual_host.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Turns an ASCII command string into the byte list the emulators record, without a closing zero.
Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

// The target a controller holds after being sent this pulse: the ASCII protocol has whole microseconds.
int held_target(ServoProtocol p, int pulse_qus) { return p == ServoProtocol::maestro ? pulse_qus : (pulse_qus + 2) / 4 * 4; }

// One controller of either protocol behind a card, with the card's reports kept.
struct Rig {
    // Builds the whole chain from emulator through link to card, starts the card and installs it
    // as the program's card. A failed start only leaves started false, so a test that depends on
    // it has to check.
    Rig(ServoProtocol protocol, const ServoMap& map, Host& host)
        : emulator(protocol == ServoProtocol::maestro ? std::unique_ptr<ControllerEmulator>(new MaestroEmulator)
                                                      : std::unique_ptr<ControllerEmulator>(new Ssc32Emulator)),
          link(*emulator, [&host] { return host.now_us(); }),
          card(protocol, map, link, "/dev/ttyTEST", [this](const std::string& s) { reports.push_back(s); }) {
        std::string error;
        started = card.start(error);
        set_card(&card);
    }
    // Runs before the members are destroyed, so the program never holds a pointer to a dead card.
    ~Rig() { set_card(nullptr); }
    // An unchecked cast, like the one below: call it only on a rig made for that protocol.
    MaestroEmulator& maestro() { return static_cast<MaestroEmulator&>(*emulator); }
    Ssc32Emulator& ssc32() { return static_cast<Ssc32Emulator&>(*emulator); }

    // Members are built in the order declared here, and the order matters: the link refers to the
    // emulator, and the card to the link and, through its callback, to the reports.
    std::unique_ptr<ControllerEmulator> emulator;
    EmulatorLink link;
    std::vector<std::string> reports;
    ServoCard card;
    bool started = false;
};

// Installs a host whose clock the test moves by hand, so that retries and servo travel can be
// timed exactly. A Rig made in a test is gone before TearDown removes the host its link reads the
// time from.
class ServoCardTest : public ::testing::Test {
protected:
    void SetUp() override { set_host(&host_); }
    void TearDown() override { set_host(nullptr); }
    void advance_ms(std::int64_t ms) { host_.now += ms * 1000; }
    std::int64_t now_us() const { return host_.now; }
    ManualHost host_;
};

TEST_F(ServoCardTest, SendPutsEachAxisOnItsChannelAtItsPulse) {
    ServoMap map = default_servo_map();
    // Axis 0 gets another channel and a wider range, so a card that took the axis number for the
    // channel, or one range for all, would fail.
    map.axes[0] = AxisMap{6, 900, 2100};
    map.axes[4].high_us = 1000;  // turned round
    map.axes[4].low_us = 2000;
    // The move time shows as T80 in the ASCII commands; the binary ones carry none.
    map.move_ms = 80;
    struct Case {
        ServoProtocol p;
        Bytes bytes;
    };
    // A pulse is the low end plus value/255 of the range, and the binary form sends it in quarter
    // microseconds, seven bits at a time, low part first. For 3600 that is 3600 = 28 * 128 + 16,
    // hence 0x10, 0x1C. The turned axis runs down from 2000: 65 gives 2000 - 65 * 1000 / 255 =
    // 1745.1 us, or 6980 quarters, sent as 0x44, 0x36.
    const Case cases[] = {
        {ServoProtocol::maestro,
         {0x84, 6, 0x10, 0x1C,   // 0 -> 900 us = 3600 quarters
          0x84, 1, 0x0C, 0x27,   // 64 -> 1251 us (5004 quarters, the nearest)
          0x84, 2, 0x78, 0x2E,   // 128 -> 1502 us
          0x84, 3, 0x64, 0x36,   // 192 -> 1753 us
          0x84, 4, 0x44, 0x36,   // 65 on a turned axis -> 1745 us
          0x84, 5, 0x40, 0x3E}}, // 255 -> 2000 us
        {ServoProtocol::ssc32, text("#6P900T80\r#1P1251T80\r#2P1502T80\r#3P1753T80\r#4P1745T80\r#5P2000T80\r")},
    };
    for (const Case& c : cases) {
        Rig rig(c.p, map, host_);
        ASSERT_TRUE(rig.started);
        // The 9 is the position's own time; it appears in neither protocol's bytes.
        pos p{{0, 64, 128, 192, 65, 255}, 9};
        p.Send();
        EXPECT_EQ(rig.emulator->received(), c.bytes);
        EXPECT_TRUE(rig.reports.empty());
    }
}

TEST_F(ServoCardTest, FeedbackFollowsTheServosAtTheControllersSpeed) {
    for (ServoProtocol p : {ServoProtocol::maestro, ServoProtocol::ssc32}) {
        SCOPED_TRACE(p == ServoProtocol::maestro ? "binary" : "ascii");
        Rig rig(p, default_servo_map(), host_);
        // With 1000 us spread over 255 units, 100 us a second is 25.5 units a second.
        rig.emulator->set_speed_us_per_s(100);  // 1500 us to 2000 us takes 5 s
        pos ret{};
        ret.Feedback();
        for (int a = 0; a < kAxes; ++a) EXPECT_EQ(ret.a[a], 128) << a;  // 1500 us at power-on
        pos{{255, 255, 255, 0, 0, 128}, 0}.Send();
        struct Step {
            int after_ms;
            int up, down;  // axes 0-2 toward 255, 3-4 toward 0
        };
        // The times add up. After 2 s the servos have gone 200 us, or 51 units: 128 + 51 = 179 and
        // 128 - 51 = 77. After 5 s they have gone 500 us and reached the ends.
        for (Step s : {Step{2000, 179, 77}, Step{3000, 255, 0}}) {
            advance_ms(s.after_ms);
            ret.Feedback();
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(ret.a[a], s.up, 1) << a << " after " << s.after_ms;
            for (int a = 3; a < 5; ++a) EXPECT_NEAR(ret.a[a], s.down, 1) << a << " after " << s.after_ms;
            // Axis 5 was sent the value it already had, so it must not drift while the others
            // travel.
            EXPECT_EQ(ret.a[5], 128);
        }
        EXPECT_TRUE(rig.reports.empty());
    }
}

TEST_F(ServoCardTest, InputsEchoAndUnwiredChannelsAndOnlyTheQuestionsTheyNeed) {
    struct Case {
        ServoProtocol p;
        const char* file;
        // all that Feedback and Learn send: the select code 0 names channel 0 of both, so both are asked
        Bytes feedback_questions;
        Bytes learn_questions;
        int tolerance;  // the ASCII protocol reports pulses in steps of 10 us, about 2.5 units
    };
    // Feedback asks for one servo position or input per axis, in axis order, and nothing for axis
    // 2, whose echo comes from the card itself. Learn asks only for the two wired teaching
    // channels, 0 and 3, plus the servo position that code 0 brings along.
    const Case cases[] = {
        {ServoProtocol::maestro,
         "feedback 1 input 10\nfeedback 2 echo\nteach 0 input 11\nteach 3 input 12\n",
         {0x90, 0, 0x90, 11, 0x90, 10, 0x90, 3, 0x90, 4, 0x90, 5},
         {0x90, 0, 0x90, 11, 0x90, 12}, 0},
        {ServoProtocol::ssc32,
         "feedback 1 input B\nfeedback 2 echo\nteach 0 input C\nteach 3 input D\n",
         text("QP0\rVC\rVB\rQP3\rQP4\rQP5\r"),
         text("QP0\rVC\rVD\r"), 1},
    };
    for (const Case& c : cases) {
        const ServoMapRead m = parse_servo_map(c.file, c.p);
        ASSERT_TRUE(m.ok()) << m.errors[0];
        Rig rig(c.p, m.map, host_);
        if (c.p == ServoProtocol::maestro) {
            // Binary inputs run from 0 to 1023 and are scaled to a byte: 512 * 255 / 1023 is
            // 127.6, read as 128. The ASCII inputs below are bytes already.
            rig.maestro().set_input(10, 512);
            rig.maestro().set_input(11, 1023);
            rig.maestro().set_input(12, 0);
        } else {
            // Inputs are numbered from A as 0, so 1, 2 and 3 are the B, C and D of the map text.
            rig.ssc32().set_input(1, 128);
            rig.ssc32().set_input(2, 255);
            rig.ssc32().set_input(3, 0);
        }
        pos{{10, 20, 30, 40, 50, 60}, 0}.Send();
        // Forgets the moves just sent, so that only the questions are compared.
        rig.emulator->clear_received();
        // Starts with values that differ from all the answers, so an axis left unfilled shows; the
        // time 7 must come through untouched.
        pos ret{{1, 1, 1, 1, 1, 1}, 7};
        ret.Feedback();
        EXPECT_EQ(rig.emulator->received(), c.feedback_questions);
        const int feedback[kAxes] = {10, 128, 30, 40, 50, 60};  // at once: the emulator's speed is 0
        // The echoed axis never passes through the controller's coarser steps, so it has to be
        // exact in both protocols.
        for (int a = 0; a < kAxes; ++a) EXPECT_NEAR(ret.a[a], feedback[a], a == 2 ? 0 : c.tolerance) << a;
        EXPECT_EQ(ret.t, 7);
        rig.emulator->clear_received();
        pos sim{};
        sim.Learn();
        EXPECT_EQ(rig.emulator->received(), c.learn_questions);
        // Channels without an input read as the middle, 128.
        const int teach[kAxes] = {255, 128, 128, 0, 128, 128};
        for (int a = 0; a < kAxes; ++a) EXPECT_EQ(sim.a[a], teach[a]) << a;
    }
}

TEST_F(ServoCardTest, UnknownRegistersAndChannelsReadAsNoChannel) {
    Rig rig(ServoProtocol::maestro, default_servo_map(), host_);
    EXPECT_EQ(peekb(0xD000, 0x12), kCardNoChannel);
    EXPECT_EQ(peekb(0xC000, 0x11), kCardNoChannel);
    // Selecting a feedback channel and then writing the trigger is how the program starts a
    // reading; the answer for a channel past the last axis is the same as for an unknown register.
    pokeb(0xD000, 0xE6, 0x70);  // feedback channel 7: no such axis
    pokeb(0xD000, 0xE7, 0);
    EXPECT_EQ(peekb(0xD000, 0x11), kCardNoChannel);
    EXPECT_EQ(peekb(0xD000, 0x10), 128);  // teaching channel 0, unwired
    pokeb(0xC000, 0xE0, 1);                // another segment: nothing sent
    // Covers the whole test: neither the bad addresses nor the unwired channel may cost an
    // exchange with the controller.
    EXPECT_TRUE(rig.emulator->received().empty());
}

TEST_F(ServoCardTest, ALostControllerIsReportedOnceHeldAndTriedAgainEverySecond) {
    struct Case {
        const char* how;
        // Plain function pointers are enough, as the lambdas capture nothing and get the rig as an
        // argument.
        void (*lose)(Rig&);
        void (*regain)(Rig&);
        bool opens_while_lost;  // the port opens but nothing answers
    };
    // The two losses differ in what a retry can do: a silent controller's port opens again each
    // time, while an unplugged one fails to open, so its count of opens stays at 1.
    const Case cases[] = {
        {"stops answering", [](Rig& r) { r.emulator->set_answering(false); },
         [](Rig& r) { r.emulator->set_answering(true); }, true},
        {"unplugged", [](Rig& r) { r.link.unplug(); }, [](Rig& r) { r.link.plug_in(); }, false},
    };
    for (ServoProtocol p : {ServoProtocol::maestro, ServoProtocol::ssc32})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.how);
            Rig rig(p, default_servo_map(), host_);
            pos{{100, 110, 120, 130, 140, 150}, 0}.Send();
            pos ret{};
            ret.Feedback();
            // A copy of the last good reading, against which the held values are compared.
            const pos held = ret;
            EXPECT_NEAR(ret.a[3], 130, p == ServoProtocol::ssc32 ? 1 : 0);
            EXPECT_EQ(rig.link.opens(), 1);

            c.lose(rig);
            // These values are lost on the way; they must not show up as feedback.
            pos{{200, 200, 200, 200, 200, 200}, 0}.Send();
            ret.Feedback();
            // A second full pass without answers, to show that the loss is reported once and not
            // at each read.
            ret.Feedback();
            for (int a = 0; a < kAxes; ++a) EXPECT_EQ(ret.a[a], held.a[a]) << "holds the last value of " << a;
            ASSERT_EQ(rig.reports.size(), 1u);
            EXPECT_EQ(rig.reports[0],
                      "the servo controller on /dev/ttyTEST stopped answering; its reads keep their last values, "
                      "trying again every second");
            EXPECT_FALSE(rig.card.answering());

            // tried again once a second, never in between
            for (int s = 1; s <= 3; ++s) {
                // Half a second after the last try nothing may be opened; the second half brings
                // the next try. The clock is moved in two steps to see both.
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
            // Clears the record before the retry; the targets checked below are what the
            // controller holds, and 90 to 95 can only have got there by being sent again.
            rig.emulator->clear_received();
            advance_ms(1000);
            ret.Feedback();
            ASSERT_EQ(rig.reports.size(), 2u);
            EXPECT_EQ(rig.reports[1], "the servo controller on /dev/ttyTEST answers again");
            EXPECT_TRUE(rig.card.answering());
            for (int a = 0; a < kAxes; ++a) {
                // The ASCII protocol can't hold quarter microseconds. For 91 the pulse is 5427
                // quarters, which held_target rounds to 5428, or 1357 us.
                EXPECT_EQ(rig.emulator->target_qus(a), held_target(p, pulse_for(default_servo_map().axes[a], sent.a[a])))
                    << "sent again: " << a;
                EXPECT_NEAR(ret.a[a], sent.a[a], p == ServoProtocol::ssc32 ? 1 : 0) << a;
            }
        }
}

// The feedback of one axis as the program reads it: select, trigger, two reads.
int ReadFeedback(int axis) {
    // Follows the same order as the program's own exchange: the select code has to be in place
    // before the trigger. The result of the first read is dropped.
    pokeb(Seg, W + kSelectOffset, static_cast<char>(kFeedbackCodes[axis]));
    pokeb(Seg, W + kTriggerOffset, 0);
    peekb(Seg, R + kFeedbackRead);
    return peekb(Seg, R + kFeedbackRead);
}

TEST_F(ServoCardTest, AnAnswerMissedNowAndThenIsNotALoss) {
    Rig rig(ServoProtocol::maestro, default_servo_map(), host_);
    pos{{100, 110, 120, 130, 140, 150}, 0}.Send();
    auto axis3 = [] { return ReadFeedback(3); };
    EXPECT_EQ(axis3(), 130);
    // Moves the servo while its answers are about to fail, so an old value (130) and a fresh one
    // (77) can be told apart.
    pos{{100, 110, 120, 77, 140, 150}, 0}.Send();
    const char* answers = "--+--";  // two missed, one answered, two missed: never three in a row
    int held = 130;  // a missed answer leaves the last value
    for (const char* a = answers; *a; ++a) {
        rig.emulator->set_answering(*a == '+');
        // The middle answer brings the new value and also starts the count of misses again.
        if (*a == '+') held = 77;
        EXPECT_EQ(axis3(), held) << a - answers;
        EXPECT_TRUE(rig.card.answering()) << a - answers;
    }
    EXPECT_TRUE(rig.reports.empty());
    // The string ended with two misses, so this one is the third in a row and makes the loss. The
    // value read is still the last one answered.
    rig.emulator->set_answering(false);
    EXPECT_EQ(axis3(), 77);
    EXPECT_FALSE(rig.card.answering());
    EXPECT_EQ(rig.reports.size(), 1u);
}

TEST_F(ServoCardTest, ALateAnswerIsNotTakenForTheNextOne) {
    for (ServoProtocol p : {ServoProtocol::maestro, ServoProtocol::ssc32}) {
        Rig rig(p, default_servo_map(), host_);
        // Axes 3 and 4 sit at opposite ends, so an answer credited to the wrong axis is far off.
        pos{{100, 110, 120, 0, 255, 150}, 0}.Send();
        EXPECT_EQ(ReadFeedback(3), 0);
        pos{{100, 110, 120, 50, 255, 150}, 0}.Send();
        rig.link.hold_answers(true);
        // The servo is already at 50, but as its answer is held back the card returns what it last
        // knew.
        EXPECT_EQ(ReadFeedback(3), 0);  // no answer in time: the last value
        rig.link.hold_answers(false);   // axis 3's answer comes now, too late
        // The late 50 arrives before this question is asked and has to be thrown away; taken as
        // the answer, it would give axis 4 a reading of 50 in place of 255.
        EXPECT_EQ(ReadFeedback(4), 255);
        // Asking axis 3 again gets its new value, so questions and answers are back in step.
        EXPECT_NEAR(ReadFeedback(3), 50, p == ServoProtocol::ssc32 ? 1 : 0);
        EXPECT_TRUE(rig.reports.empty());
    }
}

// The program on the control screen: jogs reach the controller, the teaching device drives it.
class ServoProgramTest : public CoreTest {};

TEST_F(ServoProgramTest, JogsAndTheTeachingDeviceDriveTheServos) {
    // Only the first two teaching channels have inputs; the others stay in the middle.
    const ServoMapRead m = parse_servo_map("teach 0 input 16\nteach 1 input 17\n", ServoProtocol::maestro);
    ASSERT_TRUE(m.ok());
    Rig rig(ServoProtocol::maestro, m.map, host());
    // The inputs stand at their two ends, so channel 0 teaches 0 and channel 1 teaches 255.
    rig.maestro().set_input(16, 0);
    rig.maestro().set_input(17, 1023);
    CON = 0;
    script("wait 0.2\nkey 0\nkey 0\nkey p\nwait 0.2\n");  // axis 0 up twice, down once, by the step of 5
    run_until_script_ends([] { for (;;) MainLoopPass(); });
    // Starting from the middle: 128 + 5 + 5 - 5 = 133. The checks after it follow that value to
    // the servo's target and back as feedback.
    EXPECT_EQ(pan.a[0], 133);
    EXPECT_EQ(rig.maestro().target_qus(0), pulse_for(m.map.axes[0], 133));
    EXPECT_EQ(ret.a[0], 133);
    // The teaching values are read on the control screen already, but do not move the arm yet: the
    // target of axis 0 above is still the jogged one.
    EXPECT_EQ(sim.a[0], 0);
    EXPECT_EQ(sim.a[1], 255);
    EXPECT_EQ(sim.a[2], 128);

    script("key F3\nwait 0.2\n");  // the simulator drives the arm
    run_until_script_ends([] { for (;;) MainLoopPass(); });
    // After F3 axis 0 leaves the jogged 133 for the taught 0, and the unwired axis 2 goes to 128.
    EXPECT_EQ(rig.maestro().target_qus(0), pulse_for(m.map.axes[0], 0));
    EXPECT_EQ(rig.maestro().target_qus(1), pulse_for(m.map.axes[1], 255));
    EXPECT_EQ(rig.maestro().target_qus(2), pulse_for(m.map.axes[2], 128));
    EXPECT_TRUE(rig.reports.empty());
}

}  // namespace
}  // namespace armpanel
