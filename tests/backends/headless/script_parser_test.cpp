/*
 * Checks the replay script's parser by turning its steps back into short texts and comparing whole
 * lists of them. steps_of() parses a script and describe() words each step, so a case is a script
 * beside the steps it gives; the refusal tests call parse_script() directly, as they need the line
 * number and the message. A parse is all or nothing: good text gives steps that know their line,
 * and a refused text gives an error and no steps. Usage messages and the documentation page are
 * held against the one command table, script_commands().
 */
#include "backends/headless/script.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

// A step as text, so a case's steps read as one line.
std::string describe(const ScriptStep& s) {
    std::string d;
    // There is no default, so a kind without a case here falls through to the "?" at the end,
    // which no expected list contains.
    switch (s.kind) {
    case StepKind::key: return "key " + std::to_string(s.ascii) + "/" + std::to_string(s.scan);
    case StepKind::move: return "move " + std::to_string(s.x) + "," + std::to_string(s.y);
    case StepKind::buttons:
        // press and release are bit masks, left 1, right 2 and middle 4, so "press middle" reads
        // "+4 -0"; us is the step's time in microseconds.
        return "buttons +" + std::to_string(s.press) + " -" + std::to_string(s.release) + " " + std::to_string(s.us);
    case StepKind::wait: return "wait " + std::to_string(s.us);
    case StepKind::simulator:
    case StepKind::arm:
        d = s.kind == StepKind::simulator ? "sim" : "arm";
        // to_string takes the byte as a number; appended as it is, it would go in as a character.
        for (std::uint8_t a : s.axes) d.append(" ").append(std::to_string(a));
        return d;
    // An instant step is worded before its speed is looked at. to_string writes six decimals, so
    // 12.5 reads "12.500000" in the cases.
    case StepKind::speed: return s.instant ? "speed instant" : "speed " + std::to_string(s.speed);
    case StepKind::shot: return "shot " + s.file;
    case StepKind::armshot: return "armshot " + s.file;
    case StepKind::teach: return "teach " + std::to_string(s.slider) + " " + std::to_string(s.value);
    case StepKind::pad:
        // Buttons and axes are numbered apart, so control 0 is dpup as a button and leftx as an
        // axis, and the word in front is what tells them apart.
        return std::string("pad ") + (s.pad_button ? "button " : "axis ") + std::to_string(s.pad_control) + " " +
               std::to_string(s.pad_raw) + " " + std::to_string(s.us);
    case StepKind::fault: return "fault " + std::to_string(static_cast<int>(s.fault)) + " " + std::to_string(s.noise);
    case StepKind::mount: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "mount %d %g %g %g", s.mount_axis, s.mount.offset, s.mount.scale, s.mount.bow);
        return buf;
    }
    case StepKind::calibrate: {
        char buf[64];
        // The command and the mark are printed as their enum numbers, so reordering either enum
        // changes the expected texts: "calibrate mark end2" is command 3 with mark 3.
        std::snprintf(buf, sizeof buf, "calibrate %d %g %d", static_cast<int>(s.calibrate), s.amount,
                      static_cast<int>(s.mark));
        // A second amount is there only where the line gave one for servo B. It is cut to a whole
        // number, so a fraction in it would not show in a case.
        return s.amount_b ? buf + (" B " + std::to_string(static_cast<int>(*s.amount_b))) : std::string(buf);
    }
    case StepKind::tip: {
        char buf[96];
        // The pitch is optional and shows as "-" when left out. The string behind c_str() is a
        // temporary, but it lives until the snprintf call is over.
        std::snprintf(buf, sizeof buf, "tip %g %g %g %s", s.tip.x, s.tip.y, s.tip.z,
                      s.pitch ? std::to_string(static_cast<int>(*s.pitch)).c_str() : "-");
        return buf;
    }
    }
    return "?";
}

std::vector<std::string> steps_of(const std::string& text) {
    ScriptParse p = parse_script(text);
    // An EXPECT, so a refused script is reported with its line and reason and the caller's
    // comparison still runs, failing as well where steps were due.
    EXPECT_TRUE(p.ok()) << text << ": line " << p.error_line << " " << p.error;
    std::vector<std::string> out;
    for (const ScriptStep& s : p.steps) out.push_back(describe(s));
    return out;
}

// Keys are checked as character/scan code: "A" is 65/30 and "a" 97/30, the same key on the
// keyboard, while keys such as F1 or Up have character 0 and only their scan code. Key names are
// taken in either case, and "type" turns each character into a key step, spaces included.
TEST(ScriptParser, ReadsEveryKindOfLine) {
    struct Case {
        const char* text;
        std::vector<std::string> steps;
    };
    // One line may give several steps: "click 250 285" is a move, a press and a release, the last
    // two 100000 us each. "hold 5 6 1.5" keeps the button down 1500000 us, and a hold of 0 still
    // gets 100000. A pad value is scaled by 32767 and rounded, so 0.5 becomes 16384. "teach
    // centre" has no slider of its own and gives -1. The wrist's and the gripper's mark words
    // share numbers with the joint's: "closed" is 0, and "bend" and "open" are both 1.
    const Case cases[] = {
        {"key y", {"key 121/21"}},
        {"key Enter Esc Tab Backspace Space", {"key 13/28", "key 27/1", "key 9/15", "key 8/14", "key 32/57"}},
        {"key F1 F10 F11 F12 Home End PgUp PgDn", {"key 0/59", "key 0/68", "key 0/133", "key 0/134",
                                                   "key 0/71", "key 0/79", "key 0/73", "key 0/81"}},
        {"key Up Down Left Right Ins Del", {"key 0/72", "key 0/80", "key 0/75", "key 0/77", "key 0/82", "key 0/83"}},
        {"key enter ESC", {"key 13/28", "key 27/1"}},
        {"key A 0 .", {"key 65/30", "key 48/11", "key 46/52"}},
        {"type Ab 1", {"key 65/30", "key 98/48", "key 32/57", "key 49/2"}},
        {"type  x", {"key 32/57", "key 120/45"}},  // one separator; the rest is text
        {"move 10 20", {"move 10,20"}},
        {"press\nrelease right\npress middle", {"buttons +1 -0 100000", "buttons +0 -2 100000", "buttons +4 -0 100000"}},
        {"click 250 285", {"move 250,285", "buttons +1 -0 100000", "buttons +0 -1 100000"}},
        {"hold 5 6 1.5", {"move 5,6", "buttons +1 -0 1500000", "buttons +0 -1 100000"}},
        {"hold 5 6 0", {"move 5,6", "buttons +1 -0 100000", "buttons +0 -1 100000"}},
        {"wait 0.25\nwait 2", {"wait 250000", "wait 2000000"}},
        {"sim 0 1 2 253 254 255", {"sim 0 1 2 253 254 255"}},
        {"arm 128 128 128 128 128 128", {"arm 128 128 128 128 128 128"}},
        {"speed 0\nspeed 12.5\nspeed instant", {"speed 0.000000", "speed 12.500000", "speed instant"}},
        {"shot a/b.png\nshot X.PNG", {"shot a/b.png", "shot X.PNG"}},
        {"armshot arm.png", {"armshot arm.png"}},
        {"mount 1 12.5 1\nmount 2 0 -1\nmount 5 -3 1.2 -6", {"mount 1 12.5 1 0", "mount 2 0 -1 0", "mount 5 -3 1.2 -6"}},
        {"teach 0 0\nteach 5 255\nteach centre", {"teach 0 0", "teach 5 255", "teach -1 0"}},
        {"pad leftx -1 0.5\npad righty 0.5 2", {"pad axis 0 -32767 500000", "pad axis 3 16384 2000000"}},
        {"pad lefttrigger 1 1\npad righttrigger 0 0", {"pad axis 4 32767 1000000", "pad axis 5 0 0"}},
        {"pad dpup 1 0.1\npad dpdown 1 1\npad start 1 0", {"pad button 0 32767 100000",
                                                           "pad button 1 32767 1000000", "pad button 2 32767 0"}},
        {"pad back 1 0", {"pad button 3 32767 0"}},
        {"tip 200 -40.5 150\ntip 0 0 0 -90", {"tip 200 -40.5 150 -", "tip 0 0 0 -90"}},
        {"calibrate joint 2\ncalibrate pulse 1512.5\ncalibrate nudge -10\ncalibrate mark end2\ncalibrate angle -45\n"
         "calibrate accept\ncalibrate save\ncalibrate leave",
         {"calibrate 0 2 0", "calibrate 1 1512.5 0", "calibrate 2 -10 0", "calibrate 3 0 3", "calibrate 4 -45 0",
          "calibrate 5 0 0", "calibrate 6 0 0", "calibrate 7 0 0"}},
        // the wrist's two servos, its turn, and the wrist's and the gripper's words for the marks
        {"calibrate joint 4\ncalibrate pulse 1400 1650\ncalibrate nudge 5 -5\ncalibrate turnangle -30\n"
         "calibrate mark turn\ncalibrate mark turn2\ncalibrate mark bend\ncalibrate mark bend1\ncalibrate mark closed\n"
         "calibrate mark open",
         {"calibrate 0 4 0", "calibrate 1 1400 0 B 1650", "calibrate 2 5 0 B -5", "calibrate 8 -30 0", "calibrate 3 0 4",
          "calibrate 3 0 6", "calibrate 3 0 1", "calibrate 3 0 2", "calibrate 3 0 0", "calibrate 3 0 1"}},
        {"\n# comment\n   \n  key a  \r\n\t# indented comment\n", {"key 97/30"}},
        // a comment after a command, and words apart at any white space
        {"wait 0.2  # settle", {"wait 200000"}},
        {"move 1 2#top left\nkey\fa\vb", {"move 1,2", "key 97/30", "key 98/48"}},
        {"type ab  # the name", {"key 97/30", "key 98/48"}},
        {"\f\n\v\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(steps_of(c.text), c.steps) << c.text;
}

TEST(ScriptParser, ReportsTheFirstBadLineByNumber) {
    struct Case {
        const char* text;
        int line;
    };
    // Besides missing and extra words, these cover numbers that read well but are out of range
    // (arm 256, tip pitch 181, pulse 3000), "nan", "inf" and 1e300, a byte outside ASCII, and a
    // picture name that is only its ending. Ranges go by the control: -0.5 suits a stick but not a
    // trigger, and a button takes just 0 or 1. Command words must be in lower case, unlike key
    // names.
    const Case cases[] = {
        {"jump 1", 1},
        {"key a\n\n# c\nkey Foo", 4},
        {"key", 1},
        {"key ab", 1},
        {"type", 1},
        {"type ", 1},
        {"type caf\xc3\xa9", 1},
        {"move 1", 1},
        {"move 1 2 3", 1},
        {"move x 2", 1},
        {"click 1 2.5", 1},
        {"press left right", 1},
        {"release up", 1},
        {"hold 1 2", 1},
        {"hold 1 2 -1", 1},
        {"wait", 1},
        {"wait -0.5", 1},
        {"wait nan", 1},
        {"wait inf", 1},
        {"wait 1e300", 1},
        {"wait 1s", 1},
        {"key a\nsim 1 2 3 4 5", 2},
        {"arm 1 2 3 4 5 256", 1},
        {"arm 1 2 3 4 5 -1", 1},
        {"speed", 1},
        {"speed fast", 1},
        {"speed -1", 1},
        {"shot", 1},
        {"shot picture.gif", 1},
        {"shot .png", 1},
        {"Key a", 1},
        {"armshot", 1},
        {"armshot arm.bmp", 1},
        {"mount 6 0 1", 1},
        {"mount 1 0 0", 1},
        {"mount 1 300 1", 1},
        {"mount 1 0 5", 1},
        {"mount 1 0", 1},
        {"mount 1 0 1 300", 1},
        {"mount 1 0 1 2 3", 1},
        {"teach 6 0", 1},
        {"teach 0 256", 1},
        {"teach 0", 1},
        {"teach middle", 1},
        {"pad leftx 1", 1},
        {"pad leftx 1.5 1", 1},
        {"pad lefttrigger -0.5 1", 1},
        {"pad start 0.5 1", 1},
        {"pad leftx 1 -1", 1},
        {"pad thumb 1 1", 1},
        {"tip 200 0", 1},
        {"tip 200 0 150 -30 5", 1},
        {"tip 200 x 150", 1},
        {"tip 200 0 150 181", 1},
        {"tip 1e9 0 0", 1},
        {"calibrate", 1},
        {"calibrate joint 6", 1},
        {"calibrate angle 45 45", 1},
        {"calibrate pulse 1500 1500 1500", 1},
        {"calibrate nudge 5 9999", 1},
        {"calibrate joint 1.5", 1},
        {"calibrate pulse 3000", 1},
        {"calibrate mark middle", 1},
        {"calibrate mark", 1},
        {"calibrate angle 200", 1},
        {"calibrate save now", 1},
        {"calibrate spin", 1},
    };
    for (const Case& c : cases) {
        ScriptParse p = parse_script(c.text);
        EXPECT_EQ(p.error_line, c.line) << c.text;
        EXPECT_FALSE(p.error.empty()) << c.text;
        // The good lines before the bad one give nothing either: "key a" ahead of a short "sim"
        // line leaves no step behind.
        EXPECT_TRUE(p.steps.empty()) << c.text;
    }
}

TEST(ScriptParser, ARefusedLineIsToldItsCommandsUsage) {
    const ScriptParse p = parse_script("wait 0.2 0.3");
    // Each value is a good number here; one word too many is enough to get the usage.
    EXPECT_EQ(p.error, "usage: wait SECONDS");
    EXPECT_EQ(parse_script("sim 1 2").error, "usage: sim A0 A1 A2 A3 A4 A5 (0..255)");
    // the pad's controls grouped by the values they take
    EXPECT_EQ(parse_script("pad leftx").error, "usage: pad NAME VALUE SECONDS (leftx lefty rightx righty -1..1, "
                                               "lefttrigger righttrigger 0..1, dpup dpdown start back 0|1)");
    for (const ScriptCommand& c : script_commands()) {
        // The control character \x01 is an argument that every command in the table must refuse,
        // so a newly added command is tried here without a case of its own.
        const ScriptParse bad = parse_script(std::string(c.name) + " \x01");
        EXPECT_FALSE(bad.ok()) << c.name;
        // For these two only the refusal is checked, not the wording of the error.
        if (std::string(c.name) != "key" && std::string(c.name) != "type") {
            EXPECT_EQ(bad.error, script_usage(c)) << c.name;
        }
    }
}

// The replay runner's page lists the commands in the table's own words, each as `NAME ARGUMENTS`.
TEST(ScriptParser, TheReplayPageListsEveryCommandAsTheTableHasIt) {
    std::ifstream in(std::string(ARMPANEL_SOURCE_DIR) + "/docs/replay.md");
    ASSERT_TRUE(in);
    // Braces, because with parentheses this line would declare a function and not a string.
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const ScriptCommand& c : script_commands()) {
        // The closing backtick is part of what is looked for, so arguments on the page that run on
        // past the table's do not match.
        const std::string usage = "`" + std::string(c.name) + " " + c.arguments + "`";
        EXPECT_NE(page.find(usage), std::string::npos) << usage;
        // The search is for the exact text, so a description broken over two lines on the page
        // fails too.
        EXPECT_NE(page.find(c.does), std::string::npos) << c.does;
    }
}

TEST(ScriptParser, NumbersStepsByTheirLine) {
    ScriptParse p = parse_script("# start\nkey a b\n\nclick 1 2\n");
    ASSERT_TRUE(p.ok());
    std::vector<int> lines;
    for (const ScriptStep& s : p.steps) lines.push_back(s.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 2, 4, 4, 4}));
}

}  // namespace
}  // namespace armpanel
