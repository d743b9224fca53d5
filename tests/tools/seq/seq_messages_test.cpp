// What armpanel-seq says: names and values from outside reach the terminal escaped, never as
// control bytes; a write that fails says why, with status 1.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/servocard/servo_map.h"
#include "geometry/joint_table.h"
#include "tests/platform/temp_dir.h"
#include "tests/tools/seq/seq_run.h"
#include "tools/seq/seq_cli.h"

namespace armpanel {
namespace {

std::string replaced(std::string text, const std::string& by) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, by);
    return text;
}

// Whether `line` is one of the lines of `text`.
bool holds_line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// A byte that would act on a terminal: a control byte other than the line end, DEL, or one
// past ASCII (a C1 control in Latin-1 terminals, part of a sequence in UTF-8 ones).
bool holds_raw_control(const std::string& text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\n') || c >= 0x7f) return true;
    }
    return false;
}

// One pose as the program writes it, its axis 0 written as `axis0`.
std::string one_pose(const std::string& axis0 = " 128 ") {
    return " 1 \r\n" + axis0 + "\r\n 128 \r\n 128 \r\n 128 \r\n 128 \r\n 0 \r\n 128 \r\n 5 \r\n";
}
const std::string kCsv = "ax0,ax1,ax2,ax3,ax4,ax5,time\n1,2,3,130,130,6,7\n";

class SeqMessages : public TempDirTest {};

// The names on the command line, and names in the errors of the files they lead to.
TEST_F(SeqMessages, NamesFromOutsideAreEscaped) {
    struct Name {
        const char* raw;
        const char* shown;
    };
    const Name names[] = {
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // an escape sequence that retitles the terminal
        {"two\nlines", "two\\nlines"},
        {"a\ttab", "a\\ttab"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"csi\x9b" "2J", "csi\\x9b2J"},
    };
    // '@' stands for the name in the arguments, and for its escaped form in the message
    struct Command {
        std::vector<std::string> args;
        int status;
        std::string message;  // the line that names it
        bool on_out = false;
    };
    const Command commands[] = {
        {{"check", "@.men"}, 1, "@.men:2: pose 0 axis 0: 300 is outside 0-255, reads as 44", true},
        {{"export", "@.men"}, 0, "@.men:2: pose 0 axis 0: 300 is outside 0-255, reads as 44"},
        {{"check", "@/gone.men"}, 1, "armpanel-seq: @/gone.men: No such file or directory"},
        {{"import", "@.csv", "-o", "X.men"}, 1, "armpanel-seq: @.csv: No such file or directory"},
        {{"import", "in.csv", "-o", "@/X.men"}, 1, "armpanel-seq: cannot write @/X.men: No such file or directory"},
        {{"import", "in.csv", "-o", "@.dir"}, 1, "armpanel-seq: cannot write @.dir: a folder, not replaced"},
        {{"plot", "ok.men", "-o", "@/p.png"}, 1, "armpanel-seq: cannot write @/p.png: No such file or directory"},
        {{"tip", "ok.men", "--arm", "@/arm.txt"}, 1, "armpanel-seq: @/arm.txt: No such file or directory"},
        {{"tip", "ok.men", "--arm", "@.txt"}, 0, "@.txt:1: " + arm_setting_usage(*find_arm_setting("link")) + "; its default is kept"},
        {{"check", "ok.men", "--servo", "@/servo.txt"}, 1, "armpanel-seq: cannot read @/servo.txt: No such file or directory"},
        {{"check", "ok.men", "--servo", "@.txt"}, 1, "armpanel-seq: @.txt:1: " + unknown_servo_setting("link")},
        {{"check", "ok.men", "--@"}, 2, "armpanel-seq: unknown option --@"},
        {{"@"}, 2, "armpanel-seq: unknown command @"},
    };
    write("ok.men", one_pose());
    write("in.csv", kCsv);
    for (const Name& n : names) {
        // under the name: a sequence with a problem, settings with one, a folder
        write(std::string(n.raw) + ".men", one_pose(" 300 "));
        write(std::string(n.raw) + ".txt", "link x 100\n");
        std::filesystem::create_directory(std::string(n.raw) + ".dir");
        for (const Command& c : commands) {
            std::vector<std::string> args;
            for (const std::string& a : c.args) args.push_back(replaced(a, n.raw));
            const Outcome r = seq(args);
            const std::string what = std::string(n.shown) + ": " + replaced(c.args[0], n.shown);
            EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
            EXPECT_TRUE(holds_line(c.on_out ? r.out : r.err, replaced(c.message, n.shown))) << what << "\n" << r.out << r.err;
            EXPECT_FALSE(holds_raw_control(r.out)) << what;
            EXPECT_FALSE(holds_raw_control(r.err)) << what;
        }
    }
}

// What a file holds is quoted as it is shown, escaped: the sequence file's lines and CSV fields.
TEST_F(SeqMessages, ValuesFromFilesAreEscaped) {
    struct Case {
        std::vector<std::string> args;
        std::string file;  // F.men or F.csv, as the command reads it
        std::string message;
    };
    const std::string header = "line,ax0,ax1,ax2,ax3,ax4,ax5,time\n";
    const Case cases[] = {
        {{"check", "F.men"}, one_pose(" 1\x1b[2J "),
         "F.men:2: pose 0 axis 0: \" 1\\x1b[2J \" is not a number, reads as 1"},
        {{"check", "F.men"}, "\x9b" "2J\r\n", "F.men:1: the count: \"\\x9b2J\" is not a number; the program loads nothing"},
        {{"check", "F.men"}, one_pose(std::string(23, 'x') + "\x07" "more"),
         "F.men:2: pose 0 axis 0: \"" + std::string(23, 'x') + "\\x07...\" is not a number, reads as 0"},
        {{"import", "F.csv", "-o", "X.men"}, header + "0,1\x1b[2J,2,3,130,130,6,7\n",
         "armpanel-seq: F.csv: line 2: ax0 \"1\\x1b[2J\" is not a whole number from 0 to 255"},
        {{"import", "F.csv", "-o", "X.men"}, header + "0\xff,1,2,3,130,130,6,7\n",
         "armpanel-seq: F.csv: line 2: line column \"0\\xff\", expected 0"},
        {{"import", "F.csv", "-o", "X.men"}, header + "0,1,2,3,130,130,6,\"\r7\"\n",
         "armpanel-seq: F.csv: line 2: time \"\\r7\" is not a whole number from 0 to 255"},
    };
    for (const Case& c : cases) {
        write(c.args[1], c.file);
        const Outcome r = seq(c.args);
        const std::string& said = c.args[0] == "check" ? r.out : r.err;
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_TRUE(holds_line(said, c.message)) << said;
        EXPECT_FALSE(holds_raw_control(said)) << c.message;
    }
}

// Each write of the tool that fails gives the system's reason (or the saver's), and status 1;
// the tests run as root, so the cases fail for root too.
TEST_F(SeqMessages, AFailedWriteSaysWhy) {
    write("ok.men", one_pose());
    write("in.csv", kCsv);
    write("file", "x");
    std::filesystem::create_directory("folder.png");
    std::filesystem::create_directory("folder.men");
    // a node that refuses every write, as /dev/full does; making one needs root
    const bool full = ::mknod("full", S_IFCHR | 0666, makedev(1, 7)) == 0;
    std::filesystem::create_directory("locked");
    ::chmod("locked", 0555);
    const bool as_root = ::geteuid() == 0;
    const std::string long_name(300, 'n');
    struct Case {
        std::vector<std::string> args;
        std::string reason;
        bool needs_full = false;
        bool unless_root = false;
    };
    const Case cases[] = {
        {{"plot", "ok.men", "-o", "no/such/p.png"}, "No such file or directory"},
        {{"plot", "ok.men", "-o", "folder.png"}, "a folder, not replaced"},
        {{"plot", "ok.men", "-o", "file/p.png"}, "Not a directory"},
        {{"plot", "ok.men", "-o", long_name + ".png"}, "File name too long"},
        {{"plot", "ok.men", "-o", "full"}, "a device, not replaced", true},
        {{"plot", "ok.men", "-o", "ok.men"}, "read by this command, not replaced"},
        {{"plot", "ok.men", "-o", "locked/p.png"}, "Permission denied", false, true},
        {{"import", "in.csv", "-o", "no/such/X.men"}, "No such file or directory"},
        {{"import", "in.csv", "-o", "folder.men"}, "a folder, not replaced"},
        {{"import", "in.csv", "-o", "file/X.men"}, "Not a directory"},
        {{"import", "in.csv", "-o", long_name + ".men"}, "File name too long"},
        {{"import", "in.csv", "-o", "full"}, "a device, not replaced", true},
        {{"import", "in.csv", "-o", "locked/X.men"}, "Permission denied", false, true},
    };
    for (const Case& c : cases) {
        if ((c.needs_full && !full) || (c.unless_root && as_root)) continue;
        const std::string& name = c.args.back();
        const Outcome r = seq(c.args);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_TRUE(holds_line(r.err, "armpanel-seq: cannot write " + name + ": " + c.reason)) << r.err;
    }
    if (full) {
        EXPECT_EQ(std::filesystem::status("full").type(), std::filesystem::file_type::character)
            << "a failed plot leaves the node it could not write";
    }
    EXPECT_FALSE(std::filesystem::exists("locked/p.png"));
    ::chmod("locked", 0755);
}

// What export and tip write goes to standard output: one that takes not all of it is said.
TEST_F(SeqMessages, AStandardOutputThatFailsIsSaid) {
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    auto said = [err] {
        std::string text(static_cast<std::size_t>(std::ftell(err)), '\0');
        std::rewind(err);
        text.resize(std::fread(text.data(), 1, text.size(), err));
        std::rewind(err);
        return text;
    };
    std::FILE* ok = std::tmpfile();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(print_seq(0, "table\n", "a problem\n", ok, err), 0);
    EXPECT_EQ(said(), "a problem\n");
    EXPECT_EQ(std::ftell(ok), 6);
    std::fclose(ok);

    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    write("ok.men", one_pose());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"export", "ok.men"}, {"tip", "ok.men"}}) {
        std::string out, problems;
        ASSERT_EQ(run_seq(args, out, problems), 0);
        EXPECT_EQ(print_seq(0, out, problems, full, err), 1) << args[0];
        EXPECT_EQ(said(), "armpanel-seq: cannot write standard output: No space left on device\n") << args[0];
    }
    std::fclose(full);
    std::fclose(err);
}

}  // namespace
}  // namespace armpanel
