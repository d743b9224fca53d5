#include "backends/servocard/servo_map.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

TEST(ServoMap, DefaultsDriveSixServosOnChannelsZeroToFive) {
    for (ServoProtocol p : kAllServoProtocols) {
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

// The usage a refused line of setting `name` is told, from the table of settings.
std::string usage_of(const char* name, ServoProtocol p) {
    const ServoSetting* s = find_servo_setting(name);
    if (!s) ADD_FAILURE() << "no setting " << name;
    return s ? servo_setting_usage(*s, p) : "";
}

TEST(ServoMap, AnUnknownWordIsToldEverySettingsName) {
    EXPECT_EQ(unknown_servo_setting("speed"), "unknown setting 'speed' (axis, feedback, teach, baud, move_ms, answer_ms)");
    for (const ServoSetting& s : servo_settings()) EXPECT_EQ(find_servo_setting(s.name), &s);
    EXPECT_EQ(find_servo_setting("axi"), nullptr);
}

// A setting given again is said with both lines and the later one taken; the same axis's other
// settings, another axis's, or the same words on lines the reader refused are no repeat.
TEST(ServoMap, ASettingGivenTwiceIsSaidAndTheLaterLineTaken) {
    const ServoMapRead r = parse_servo_map(
        "axis 0 pulse 1000 2000\n"   // 1
        "axis 0 speed 100\n"         // 2: another setting of axis 0
        "axis 1 pulse 1000 2000\n"   // 3: another axis
        "axis 0 pulse 2000 1000\n"   // 4: given again, this line taken
        "feedback 2 echo\n"          // 5
        "feedback 2 position\n"      // 6: given again
        "move_ms 100\n"              // 7
        "move_ms nine\n"             // 8: refused, no repeat
        "move_ms 300\n",             // 9: given again
        ServoProtocol::maestro);
    ASSERT_EQ(r.errors.size(), 1u) << r.errors.front();
    EXPECT_EQ(r.notes, (std::vector<std::string>{
                           "servo.txt:4: axis 0 pulse is given again (first on line 1); this line is taken",
                           "servo.txt:6: feedback 2 is given again (first on line 5); this line is taken",
                           "servo.txt:9: move_ms is given again (first on line 7); this line is taken"}));
    EXPECT_EQ(r.map.axes[0].low_us, 2000);
    EXPECT_EQ(r.map.axes[0].speed_us_per_s, 100);
    EXPECT_EQ(r.map.axes[2].feedback, FeedbackSource::position);
    EXPECT_EQ(r.map.move_ms, 300);
    EXPECT_TRUE(parse_servo_map("axis 0 channel 3\naxis 1 channel 4\n", ServoProtocol::maestro).notes.empty());
}

TEST(ServoMap, EveryFaultNamesItsLine) {
    struct Case {
        ServoProtocol p;
        const char* text;
        std::string error;  // after "servo.txt:LINE: "
        int line = 1;
    };
    const ServoProtocol m = ServoProtocol::maestro, s = ServoProtocol::ssc32;
    const Case cases[] = {
        {m, "speed 3\n", unknown_servo_setting("speed")},
        {m, "\nbaud 115201\n", usage_of("baud", m), 2},
        {m, "baud\n", usage_of("baud", m)},
        {m, "move_ms -1\n", usage_of("move_ms", m)},
        {m, "move_ms 65536\n", usage_of("move_ms", m)},
        {m, "answer_ms 0\n", usage_of("answer_ms", m)},
        {m, "answer_ms 1001\n", usage_of("answer_ms", m)},
        {m, "axis 6 channel 1\n", usage_of("axis", m)},
        {m, "axis 1 channel 24\n", usage_of("axis", m)},
        {s, "axis 1 channel 32\n", usage_of("axis", s)},
        {m, "axis 1\n", usage_of("axis", m)},
        {m, "axis 1 pulse 1500 1500\n", usage_of("axis", m)},
        {m, "axis 1 pulse 499 2000\n", usage_of("axis", m)},
        {m, "axis 1 pulse 1000\n", usage_of("axis", m)},
        {m, "axis 1 channel 3x\n", usage_of("axis", m)},
        {m, "axis 1 speed 100001\n", usage_of("axis", m)},
        {m, "axis 1 accel -1\n", usage_of("axis", m)},
        {s, "\naxis 1 speed 500 accel 1000\n", "the ASCII protocol controller has no acceleration limit", 2},
        // a limit below one step of the controller's would be rounded up past the setting
        {m, "axis 0 speed 25\n\naxis 2 speed 10\n",
         "speed 10 is below the least the compact binary protocol controller takes: 25 us/s (0 for no limit)", 3},
        {m, "axis 4 speed 300 accel 312\n",
         "accel 312 is below the least the compact binary protocol controller takes: 313 us/s2 (0 for no limit)"},
        // a potentiometer on one of the compact controller's digital channels reads only its ends
        {m, "feedback 0 input 16\n", "input 16 is digital, reading only its two ends; a potentiometer needs an analog input, 0 to 11"},
        {m, "feedback 0 pot\n", usage_of("feedback", m)},
        {m, "feedback 0 input\n", usage_of("feedback", m)},
        {m, "feedback 0 input A\n", usage_of("feedback", m)},
        {s, "feedback 0 input 8\n", usage_of("feedback", s)},
        {s, "feedback 0 echo now\n", usage_of("feedback", s)},
        {s, "teach 0 input I\n", usage_of("teach", s)},
        {m, "teach 6 none\n", usage_of("teach", m)},
        // two axes on one channel: named at the later of the two lines
        {m, "# arm\naxis 1 channel 0\n", "channel 0 already drives axis 0", 2},
        {m, "axis 4 channel 9\naxis 2 channel 9\n", "channel 9 already drives axis 4", 2},
        // on the binary protocol an input is a channel, which must not drive a servo
        {m, "teach 2 input 3\n", "teaching channel 2 reads channel 3, which drives axis 3"},
        {m, "feedback 1 input 7\naxis 5 channel 7\n", "the feedback of axis 1 reads channel 7, which drives axis 5", 2},
    };
    for (const Case& c : cases) {
        const ServoMapRead r = parse_servo_map(c.text, c.p);
        ASSERT_EQ(r.errors.size(), 1u) << c.text;
        EXPECT_EQ(r.errors[0], "servo.txt:" + std::to_string(c.line) + ": " + c.error) << c.text;
    }
    // every line at fault is named, not only the first
    const ServoMapRead r = parse_servo_map("baud 1\naxis 0 channel 1\nfoo\n", ServoProtocol::ssc32);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].substr(0, 12), "servo.txt:1:");
    EXPECT_EQ(r.errors[1].substr(0, 12), "servo.txt:3:");
    // the ASCII protocol's inputs are not channels: no clash
    EXPECT_TRUE(parse_servo_map("teach 2 input 3\n", ServoProtocol::ssc32).ok());
}

// A usage's ranges come from the constants and the protocol's controller.
TEST(ServoMap, AUsageGivesTheRangesOfTheControllerItIsReadFor) {
    EXPECT_EQ(usage_of("axis", ServoProtocol::maestro),
              "usage: axis A [channel C] [pulse LOW HIGH] [speed US/S] [accel US/S2] (A 0-5, C 0-23; pulses 500 to "
              "2500 us, not equal; speed 0 to 100000, accel 0 to 80000, 0 for no limit)");
    EXPECT_NE(usage_of("axis", ServoProtocol::ssc32).find("C 0-31;"), std::string::npos);
    EXPECT_EQ(usage_of("teach", ServoProtocol::ssc32), "usage: teach K none|input N (K 0-5, N 0 to 7 or A to H)");
    EXPECT_EQ(usage_of("baud", ServoProtocol::maestro), "usage: baud RATE (9600|19200|38400|57600|115200|230400)");
}

// The servo controllers' page lists the settings in the table's own words, each as `NAME ARGUMENTS`.
TEST(ServoMap, TheServoPageListsEverySettingAsTheTableHasIt) {
    std::ifstream in(std::string(ARMPANEL_SOURCE_DIR) + "/docs/servo-controllers.md");
    ASSERT_TRUE(in);
    std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::size_t at; (at = page.find("\\|")) != std::string::npos;) page.erase(at, 1);  // a table's escaped bar
    for (const ServoSetting& c : servo_settings()) {
        const std::string usage = "`" + std::string(c.name) + " " + c.arguments + "`";
        EXPECT_NE(page.find(usage), std::string::npos) << usage;
        EXPECT_NE(page.find(c.sets), std::string::npos) << c.sets;
    }
}

// The manual page's settings are the table's: each setting has an entry, and each entry is a setting.
TEST(ServoMap, TheManualPageNamesEverySettingAndNoOther) {
    std::ifstream in(std::string(ARMPANEL_SOURCE_DIR) + "/package/man/servo.txt.5");
    ASSERT_TRUE(in);
    std::set<std::string> entries;
    bool in_settings = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH ", 0) == 0) in_settings = line == ".SH SETTINGS";
        if (in_settings && line.rfind(".BI \"", 0) == 0) entries.insert(line.substr(5, line.find(' ', 5) - 5));
    }
    std::set<std::string> names;
    for (const ServoSetting& s : servo_settings()) names.insert(s.name);
    EXPECT_EQ(entries, names);
}

TEST(ServoMap, HostileTextIsToldBrieflyAndSafely) {
    // a NUL and an escape in a setting are shown escaped, never raw
    const ServoMapRead nul = parse_servo_map(std::string("ba\0ud\x1b[2J 9600\n", 15), ServoProtocol::maestro);
    ASSERT_EQ(nul.errors.size(), 1u);
    EXPECT_EQ(nul.errors[0], "servo.txt:1: " + unknown_servo_setting("ba\\0ud\\x1b[2J"));
    // 100,000 bad lines: the first 20, then a count
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "foo\n";
    const ServoMapRead r = parse_servo_map(many, ServoProtocol::maestro);
    ASSERT_EQ(r.errors.size(), 21u);
    EXPECT_EQ(r.errors[20], "servo.txt: and 99980 more");
    // a setting with a comment after it, as the README's example has
    EXPECT_TRUE(parse_servo_map("axis 4 pulse 2000 1000     # mounted the other way round\f\n", ServoProtocol::maestro).ok());
}

// One path is in turn missing, a text file, a folder, a FIFO and a link, so each must be removed
// before the next is created.
TEST(ServoMap, FileMissingGivesTheDefaultsUnreadableAnError) {
    const std::string path = temp_path("servo.txt");
    // remove_all rather than remove, since a run that stopped at a failed assertion may have left
    // a folder with this name.
    std::filesystem::remove_all(path);
    EXPECT_TRUE(read_servo_map(path, ServoProtocol::maestro).ok());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. The carriage returns must not cling to 2200 or 9600, or those
    // numbers would fail to parse.
    std::ofstream(path) << "axis 0 pulse 800 2200\r\nbaud 9600\r\n";  // written on another system
    const ServoMapRead r = read_servo_map(path, ServoProtocol::maestro);
    ASSERT_TRUE(r.ok()) << r.errors[0];
    EXPECT_EQ(r.map.axes[0].low_us, 800);
    EXPECT_EQ(r.map.baud, 9600);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    const ServoMapRead d = read_servo_map(path, ServoProtocol::maestro);
    ASSERT_EQ(d.errors.size(), 1u);
    // Errors about the path itself start with the path and carry no line number, unlike those
    // about its text.
    EXPECT_EQ(d.errors[0], path + ": a folder: not read");
    std::filesystem::remove_all(path);
    // a FIFO is refused at once, never waited on; so is a link to a device
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test
    // instead of failing it.
    const ServoMapRead f = read_servo_map(path, ServoProtocol::maestro);
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0], path + ": a FIFO: not read");
    std::filesystem::remove(path);
    std::filesystem::create_symlink("/dev/zero", path);
    // The link is judged by what it points at, hence "a device". Reading /dev/zero to its end
    // would never finish, so the refusal has to come before the contents are read.
    const ServoMapRead z = read_servo_map(path, ServoProtocol::maestro);
    ASSERT_EQ(z.errors.size(), 1u);
    EXPECT_EQ(z.errors[0], path + ": a device: not read");
    // Removes the link itself; remove does not follow it to the device.
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace armpanel
