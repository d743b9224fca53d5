#include "backends/servocard/servo_map.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

TEST(ServoMap, DefaultsDriveSixServosOnChannelsZeroToFive) {
    for (ServoProtocol p : {ServoProtocol::maestro, ServoProtocol::ssc32}) {
        const ServoMapRead r = parse_servo_map("# nothing but a comment\n\n   \n", p);
        ASSERT_TRUE(r.ok());
        for (int a = 0; a < kAxes; ++a) {
            EXPECT_EQ(r.map.axes[a].channel, a);
            EXPECT_EQ(r.map.axes[a].low_us, 1000);
            EXPECT_EQ(r.map.axes[a].high_us, 2000);
            EXPECT_EQ(r.map.axes[a].feedback, FeedbackSource::position);
            EXPECT_FALSE(r.map.teach[a].wired);
        }
        EXPECT_EQ(r.map.baud, 115200);
        EXPECT_EQ(r.map.move_ms, 0);
        EXPECT_EQ(r.map.answer_ms, kAnswerAuto);
            EXPECT_EQ(r.map.axes[5].speed_us_per_s, 1000);
            EXPECT_EQ(r.map.axes[5].accel_us_per_s2, 0);
            EXPECT_FALSE(r.map.baud_set);
    }
}

TEST(ServoMap, SettingsOverTheDefaults) {
    const char* text =
        "baud 57600        # a slower link\n"
        "move_ms 120\n"
        "answer_ms 20\n"
        "axis 0 channel 6 pulse 900 2100\n"
        "axis 1 pulse 2000 1000\n"
        "axis 2 channel 8\n"
        "  feedback 1 echo\n"
        "feedback 2 input 11\n"
        "axis 3 speed 0 accel 2000\n"
        "axis 4 pulse 1100 1900 speed 450\n"
        "feedback 3 echo\n"
        "feedback 3 position\n"
        "teach 0 input 16\n"
        "teach 5 input 17\n"
        "teach 5 none\n";
    const ServoMapRead r = parse_servo_map(text, ServoProtocol::maestro);
    ASSERT_TRUE(r.ok()) << r.errors[0];
    EXPECT_EQ(r.map.baud, 57600);
    EXPECT_EQ(r.map.move_ms, 120);
    EXPECT_EQ(r.map.answer_ms, 20);
    struct Axis {
        int channel, low, high;
        FeedbackSource feedback;
    };
    const Axis axes[kAxes] = {{6, 900, 2100, FeedbackSource::position}, {1, 2000, 1000, FeedbackSource::echo},
                                   {8, 1000, 2000, FeedbackSource::input},   {3, 1000, 2000, FeedbackSource::position},
                                   {4, 1100, 1900, FeedbackSource::position}, {5, 1000, 2000, FeedbackSource::position}};
    for (int a = 0; a < kAxes; ++a) {
        EXPECT_EQ(r.map.axes[a].channel, axes[a].channel) << a;
        EXPECT_EQ(r.map.axes[a].low_us, axes[a].low) << a;
        EXPECT_EQ(r.map.axes[a].high_us, axes[a].high) << a;
        EXPECT_EQ(r.map.axes[a].feedback, axes[a].feedback) << a;
    }
    EXPECT_EQ(r.map.axes[2].feedback_input, 11);
    EXPECT_TRUE(r.map.baud_set);
    struct Limits {
        int axis, speed, accel;
    };
    for (Limits l : {Limits{0, 1000, 0}, Limits{3, 0, 2000}, Limits{4, 450, 0}}) {
        EXPECT_EQ(r.map.axes[l.axis].speed_us_per_s, l.speed) << l.axis;
        EXPECT_EQ(r.map.axes[l.axis].accel_us_per_s2, l.accel) << l.axis;
    }
    EXPECT_EQ(r.map.axes[4].low_us, 1100);
    EXPECT_TRUE(r.map.teach[0].wired);
    EXPECT_EQ(r.map.teach[0].input, 16);
    EXPECT_FALSE(r.map.teach[5].wired);

    // the ASCII protocol's inputs by letter or number
    const ServoMapRead s = parse_servo_map("teach 0 input A\nteach 1 input h\nfeedback 4 input 3\n", ServoProtocol::ssc32);
    ASSERT_TRUE(s.ok()) << s.errors[0];
    EXPECT_EQ(s.map.teach[0].input, 0);
    EXPECT_EQ(s.map.teach[1].input, 7);
    EXPECT_EQ(s.map.axes[4].feedback_input, 3);
}

TEST(ServoMap, EveryFaultNamesItsLine) {
    struct Case {
        ServoProtocol p;
        const char* text;
        const char* error;
    };
    const ServoProtocol m = ServoProtocol::maestro, s = ServoProtocol::ssc32;
    const Case cases[] = {
        {m, "speed 3\n", "servo.txt:1: unknown setting 'speed' (baud, move_ms, answer_ms, axis, feedback, teach)"},
        {m, "\nbaud 115201\n", "servo.txt:2: usage: baud 9600|19200|38400|57600|115200|230400"},
        {m, "baud\n", "servo.txt:1: usage: baud 9600|19200|38400|57600|115200|230400"},
        {m, "move_ms -1\n", "servo.txt:1: usage: move_ms 0 to 65535"},
        {m, "move_ms 65536\n", "servo.txt:1: usage: move_ms 0 to 65535"},
        {m, "answer_ms 0\n", "servo.txt:1: usage: answer_ms 1 to 1000"},
        {m, "answer_ms 1001\n", "servo.txt:1: usage: answer_ms 1 to 1000"},
        {m, "axis 6 channel 1\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {m, "axis 1 channel 24\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {s, "axis 1 channel 32\n", "servo.txt:1: usage: axis 0-5 [channel 0-31] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {m, "axis 1\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {m, "axis 1 pulse 1500 1500\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {m, "axis 1 pulse 499 2000\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {m, "axis 1 pulse 1000\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {m, "axis 1 channel 3x\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {m, "axis 1 speed 100001\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {m, "axis 1 accel -1\n", "servo.txt:1: usage: axis 0-5 [channel 0-23] [pulse LOW HIGH] [speed US/S] [accel US/S2] (pulses 500 to 2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)"},
        {s, "\naxis 1 speed 500 accel 1000\n", "servo.txt:2: the ASCII protocol controller has no acceleration limit"},
        // a limit below one step of the controller's would be rounded up past the setting
        {m, "axis 0 speed 25\n\naxis 2 speed 10\n",
         "servo.txt:3: speed 10 is below the least the compact binary protocol controller takes: 25 us/s (0 for no limit)"},
        {m, "axis 4 speed 300 accel 312\n",
         "servo.txt:1: accel 312 is below the least the compact binary protocol controller takes: 313 us/s2 (0 for no limit)"},
        // a potentiometer on one of the compact controller's digital channels reads only its ends
        {m, "feedback 0 input 16\n", "servo.txt:1: input 16 is digital, reading only its two ends; a potentiometer needs an analog input, 0 to 11"},
        {m, "feedback 0 pot\n", "servo.txt:1: usage: feedback 0-5 position|echo|input N (N a channel 0 to 23)"},
        {m, "feedback 0 input\n", "servo.txt:1: usage: feedback 0-5 position|echo|input N (N a channel 0 to 23)"},
        {m, "feedback 0 input A\n", "servo.txt:1: usage: feedback 0-5 position|echo|input N (N a channel 0 to 23)"},
        {s, "feedback 0 input 8\n", "servo.txt:1: usage: feedback 0-5 position|echo|input N (N 0 to 7 or A to H)"},
        {s, "feedback 0 echo now\n", "servo.txt:1: usage: feedback 0-5 position|echo|input N (N 0 to 7 or A to H)"},
        {s, "teach 0 input I\n", "servo.txt:1: usage: teach 0-5 none|input N (N 0 to 7 or A to H)"},
        {m, "teach 6 none\n", "servo.txt:1: usage: teach 0-5 none|input N (N a channel 0 to 23)"},
        // two axes on one channel: named at the later of the two lines
        {m, "# arm\naxis 1 channel 0\n", "servo.txt:2: channel 0 already drives axis 0"},
        {m, "axis 4 channel 9\naxis 2 channel 9\n", "servo.txt:2: channel 9 already drives axis 4"},
        // on the binary protocol an input is a channel, which must not drive a servo
        {m, "teach 2 input 3\n", "servo.txt:1: teaching channel 2 reads channel 3, which drives axis 3"},
        {m, "feedback 1 input 7\naxis 5 channel 7\n", "servo.txt:2: the feedback of axis 1 reads channel 7, which drives axis 5"},
    };
    for (const Case& c : cases) {
        const ServoMapRead r = parse_servo_map(c.text, c.p);
        ASSERT_EQ(r.errors.size(), 1u) << c.text;
        EXPECT_EQ(r.errors[0], c.error) << c.text;
    }
    // every line at fault is named, not only the first
    const ServoMapRead r = parse_servo_map("baud 1\naxis 0 channel 1\nfoo\n", ServoProtocol::ssc32);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].substr(0, 12), "servo.txt:1:");
    EXPECT_EQ(r.errors[1].substr(0, 12), "servo.txt:3:");
    // the ASCII protocol's inputs are not channels: no clash
    EXPECT_TRUE(parse_servo_map("teach 2 input 3\n", ServoProtocol::ssc32).ok());
}

TEST(ServoMap, HostileTextIsToldBrieflyAndSafely) {
    // a NUL and an escape in a setting are shown escaped, never raw
    const ServoMapRead nul = parse_servo_map(std::string("ba\0ud\x1b[2J 9600\n", 15), ServoProtocol::maestro);
    ASSERT_EQ(nul.errors.size(), 1u);
    EXPECT_EQ(nul.errors[0],
              "servo.txt:1: unknown setting 'ba\\0ud\\x1b[2J' (baud, move_ms, answer_ms, axis, feedback, teach)");
    // 100,000 bad lines: the first 20, then a count
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "foo\n";
    const ServoMapRead r = parse_servo_map(many, ServoProtocol::maestro);
    ASSERT_EQ(r.errors.size(), 21u);
    EXPECT_EQ(r.errors[20], "servo.txt: and 99980 more");
    // a setting with a comment after it, as the README's example has
    EXPECT_TRUE(parse_servo_map("axis 4 pulse 2000 1000     # mounted the other way round\f\n", ServoProtocol::maestro).ok());
}

TEST(ServoMap, FileMissingGivesTheDefaultsUnreadableAnError) {
    const std::string path = temp_path("servo.txt");
    std::filesystem::remove_all(path);
    EXPECT_TRUE(read_servo_map(path, ServoProtocol::maestro).ok());
    std::ofstream(path) << "axis 0 pulse 800 2200\r\nbaud 9600\r\n";  // written on another system
    const ServoMapRead r = read_servo_map(path, ServoProtocol::maestro);
    ASSERT_TRUE(r.ok()) << r.errors[0];
    EXPECT_EQ(r.map.axes[0].low_us, 800);
    EXPECT_EQ(r.map.baud, 9600);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    const ServoMapRead d = read_servo_map(path, ServoProtocol::maestro);
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.errors[0], path + ": a folder: not read");
    std::filesystem::remove_all(path);
    // a FIFO is refused at once, never waited on; so is a link to a device
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const ServoMapRead f = read_servo_map(path, ServoProtocol::maestro);
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0], path + ": a FIFO: not read");
    std::filesystem::remove(path);
    std::filesystem::create_symlink("/dev/zero", path);
    const ServoMapRead z = read_servo_map(path, ServoProtocol::maestro);
    ASSERT_EQ(z.errors.size(), 1u);
    EXPECT_EQ(z.errors[0], path + ": a device: not read");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace armpanel
