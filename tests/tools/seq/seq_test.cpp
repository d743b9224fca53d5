// armpanel-seq on the files the program writes and on hostile ones: every problem check reports,
// .men -> CSV -> .men byte for byte, what import refuses, the command line, a golden plot.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "backends/servocard/servo_map.h"
#include "geometry/joint_table.h"
#include "picture/png_image.h"
#include "platform/clock.h"
#include "state/state.h"
#include "dialogs/dialogs.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/headless_fixture.h"
#include "tests/tools/seq/seq_run.h"
#include "tools/seq/seq_cli.h"
#include "tools/seq/seq_plot.h"

namespace armpanel {
namespace {

// Opened in binary, so the \r\n of a .men file reaches the comparison untouched. A file that
// cannot be opened gives an empty string rather than an error, which is why callers look at the
// tool's exit status as well.
std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file text as the program writes it, one value a line.
std::string men(std::vector<int> values) {
    std::string s;
    for (int v : values) s.append(" ").append(std::to_string(v)).append(" \r\n");
    return s;
}

// In file order: axes 0 to 4, the reserved line, axis 5, the time. The 0 is therefore not an axis
// value, and the 5 at the end is the time.
const std::vector<int> kPose = {128, 128, 128, 128, 128, 0, 128, 5};  // a pose within reach

// The count n, then n copies of kPose, so count and poses agree. Tests that want them to disagree
// cut the first line off the text and put another count in front.
std::vector<int> poses(int n) {
    std::vector<int> v{n};
    for (int i = 0; i < n; ++i) v.insert(v.end(), kPose.begin(), kPose.end());
    return v;
}

// The tests name their files by bare relative names, and one counts what "." holds, so they rely
// on the fixture giving each test an empty working directory of its own.
class Seq : public TempDirTest {};

// Runs check on one file per case and compares the whole output. A value outside 0-255 is reported
// with what the program reads instead, its low byte: 300 gives 300 - 256 = 44, -1 gives 255, 999
// gives 999 - 768 = 231. The 40-digit number follows the same rule without overflowing:
// 100,000,000 is a multiple of 256, so its last eight digits decide, and 34567890 mod 256 is 210.
TEST_F(Seq, CheckNamesEachProblemWithItsLine) {
    struct Case {
        const char* what;
        std::string file;
        std::string problems;  // check's whole output
    };
    // The well-formed file that the first case expects no report on; most of the cases below are
    // this layout with one thing changed.
    const std::string one_pose = men(poses(1));
    // The count cases swap the first line: substr(men({2}).size()) drops the true count and leaves
    // the poses, and substr(5) does the same because " 1 \r\n" is five characters. A reach problem
    // is put on the line of the pose's axis 3, so pose 1 gives 2 + 8 + 3 = 13. The pair 65, 64 is
    // just past the rule: 65, 65 passes in the round trip test below. In the last case the reports
    // follow file lines, the count's first.
    const Case cases[] = {
        {"as the program writes it", one_pose, ""},
        {"an empty sequence", men({0}), ""},
        {"hand-written, LF and no blanks", "1\n128\n128\n128\n128\n128\n0\n128\n5\n", ""},
        {"a value outside 0-255", men({1, 300, 128, 128, 128, 128, 0, 128, 5}),
         "F.men:2: pose 0 axis 0: 300 is outside 0-255, reads as 44\n"},
        {"a negative value", men({1, 128, 128, 128, 128, 128, 0, -1, 5}),
         "F.men:8: pose 0 axis 5: -1 is outside 0-255, reads as 255\n"},
        {"a time outside 0-255", men({1, 128, 128, 128, 128, 128, 0, 128, 256}),
         "F.men:9: pose 0 time: 256 is outside 0-255, reads as 0\n"},
        {"not a number", " 1 \r\n 128 \r\n 12x \r\n 128 \r\n 128 \r\n 128 \r\n 0 \r\n 128 \r\n 5 \r\n",
         "F.men:3: pose 0 axis 1: \" 12x \" is not a number, reads as 12\n"},
        {"an empty line", " 1 \r\n 128 \r\n 128 \r\n\r\n 128 \r\n 128 \r\n 0 \r\n 128 \r\n 5 \r\n",
         "F.men:4: pose 0 axis 2: \"\" is not a number, reads as 0\n"},
        {"a long line, cut where it is shown", " 1 \r\n12" + std::string(40, 'x') + "\r\n" + men({128, 128, 128, 128, 0, 128, 5}),
         "F.men:2: pose 0 axis 0: \"12xxxxxxxxxxxxxxxxxxxxxx...\" is not a number, reads as 12\n"},
        {"a long number with leading zeros", men({1, 128, 128, 128, 128, 128, 0, 128}) + std::string(40, '0') + "5\r\n", ""},
        {"a number longer than is shown", " 1 \r\n" + std::string(10, '0') + std::string("1234567890123456789012345678901234567890") + "\r\n" +
                                              men({128, 128, 128, 128, 0, 128, 5}),
         "F.men:2: pose 0 axis 0: 123456789012345678901234... is outside 0-255, reads as 210\n"},
        {"the reserved line is never read", men({1, 128, 128, 128, 128, 128, 77, 128, 5}), ""},
        {"a count that is not a number", "x\r\n",
         "F.men:1: the count: \"x\" is not a number; the program loads nothing\n"},
        {"a count that is not a number before a pose", "x\r\n" + men({1, 1, 2, 3, 4, 5, 0, 6, 7}).substr(5),
         "F.men:1: the count: \"x\" is not a number; the program loads nothing\n"},
        {"a negative count", men({-3}), "F.men:1: the count: -3 is outside 0-500, reads as 0\n"},
        {"fewer poses than the count", men({3, 128, 128, 128, 128, 128, 0, 128, 5, 1, 2, 3, 130, 130, 0, 6}),
         "F.men:1: the count says 3 poses, the file holds 1 and 7 more lines; the program loads 1\n"},
        {"more poses than the count", men({1}) + men(poses(2)).substr(men({2}).size()),
         "F.men:1: the count says 1 poses, the file holds 2; the program loads 1\n"},
        {"a count above 500", men({501}) + men(poses(500)).substr(men({500}).size()),
         "F.men:1: the count says 501 poses, the file holds 500; the program loads 500\n"},
        {"501 poses", men(poses(501)), "F.men:1: the file holds more than 500 poses; the program loads 500\n"},
        {"more than 500 poses", men({500}) + men(poses(600)).substr(men({600}).size()),
         "F.men:1: the file holds more than 500 poses; the program loads 500\n"},
        {"the reach rule", men({2, 128, 128, 128, 128, 128, 0, 128, 5, 1, 2, 3, 65, 64, 0, 6, 7}),
         "F.men:13: pose 1: axes 3 and 4 (65, 64) break the reach rule\n"},
        {"an empty file", "", "F.men:1: the file is empty: no count, no poses\n"},
        {"problems in line order", men({2, 128, 128, 128, 40, 40, 0, 999, 5, 1, 2, 3, 130, 130, 0, 6, 7, 9}),
         "F.men:1: the count says 2 poses, the file holds 2 and 1 more line; the program loads 2\n"
         "F.men:5: pose 0: axes 3 and 4 (40, 40) break the reach rule\n"
         "F.men:8: pose 0 axis 5: 999 is outside 0-255, reads as 231\n"},
    };
    // Comparing the output in full makes an extra report fail as surely as a missing one. The
    // status follows from the same text: 1 when there is something to report, 0 when not. Problems
    // in the sequence go to standard output, so the error output has to stay empty.
    for (const Case& c : cases) {
        write("F.men", c.file);
        const Outcome r = seq({"check", "F.men"});
        EXPECT_EQ(r.out, c.problems) << c.what;
        EXPECT_EQ(r.status, c.problems.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

// Each line's move under servo.txt's limits: a dwell shorter than the move is named, and the
// next move starts from where the arm was cut short.
TEST_F(Seq, CheckWithAServoArmNamesTheLinesTheArmCannotReachInTime) {
    // axis 0: 1502 us, 2000 us (498 us at 500 us/s: just under 1 s), 1000 us (2 s), held at 1000
    const std::string file = men({4, 128, 128, 128, 128, 128, 0, 128, 1, 255, 128, 128, 128, 128, 0, 128, 1,
                                  0, 128, 128, 128, 128, 0, 128, 1, 0, 128, 128, 128, 128, 0, 128, 2});
    write("F.men", file);
    struct Case {
        const char* servo;
        int status;
        std::string out, err;
    };
    // The holds are 19, 19, 19 and 37 ticks of 1/18.2 s. All 94 make about 5.16 s, shown as 5.2,
    // and the first three make about 3.1 s, shown as 3.2, so times are rounded up. With no speed
    // limit the arm is at the last line as soon as that line starts, hence 3.2 in those cases. At
    // 500 us/s the remaining 478 us add 0.96 s, hence 4.1.
    const Case cases[] = {
        // each line held to the first clock tick past its time: 1 s for 1.04 s, 2 s for 2.03 s
        {"axis 0 speed 500\n", 1,
         "F.men:18: the arm needs 2.0 s to reach line 2; the line holds 1.1 s\n"
         // line 3 starts a little past half way down: the rest, 478 us, in 0.96 s
         "F.men: the run takes 5.2 s; the arm reaches the last line at 4.1 s\n", ""},
        {"axis 0 speed 0\n", 0, "F.men: the run takes 5.2 s; the arm reaches the last line at 3.2 s\n", ""},
        // given twice: said, and the later line taken (no limit, as above)
        {"axis 0 speed 100\naxis 0 speed 0\n", 0, "F.men: the run takes 5.2 s; the arm reaches the last line at 3.2 s\n",
         "armpanel-seq: servo.txt:2: axis 0 speed is given again (first on line 1); this line is taken\n"},
        // an acceleration: 1000 is held at 937.5 us/s2, the compact controller's three units under it
        {"axis 0 speed 0 accel 1000\n", 1,
         "F.men:10: the arm needs 1.5 s to reach line 1; the line holds 1.1 s\n"
         "F.men:18: the arm needs 2.0 s to reach line 2; the line holds 1.1 s\n"
         // line 3 is line 2's target: the arm goes on, slowing down, from its speed at 958 us/s
         "F.men: the run takes 5.2 s; the arm reaches the last line at 4.1 s\n", ""},
        {"axis 9 speed 500\n", 1, "",
         "armpanel-seq: servo.txt:1: " + servo_setting_usage(*find_servo_setting("axis"), ServoProtocol::maestro) + "\n"},
    };
    // A repeated setting is a remark on the error output and leaves the status at 0, while a
    // setting that cannot be used (axis 9) stops the check before it prints anything and gives 1.
    // The two outputs are compared apart to hold that difference.
    for (const Case& c : cases) {
        write("servo.txt", c.servo);
        const Outcome r = seq({"check", "F.men", "--servo", "servo.txt"});
        EXPECT_EQ(r.out, c.out) << c.servo;
        EXPECT_EQ(r.err, c.err) << c.servo;
        EXPECT_EQ(r.status, c.status) << c.servo;
    }
    // A servo file that was asked for by name must exist: the check does not fall back to an arm
    // without limits. The status is 1, not 2, since the command line itself is in order.
    const Outcome missing = seq({"check", "F.men", "--servo", "none.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "armpanel-seq: cannot read none.txt: No such file or directory\n");
}

TEST_F(Seq, ShowListsTheTableThenTheProblems) {
    write("S.men", men({2, 0, 1, 2, 130, 130, 0, 255, 9, 10, 20, 30, 40, 50, 0, 60, 300}));
    const Outcome r = seq({"show", "S.men"});
    EXPECT_EQ(r.out,
              "line  ax0  ax1  ax2  ax3  ax4  ax5  time\n"
              "   0    0    1    2  130  130  255     9\n"
              "   1   10   20   30   40   50   60    44\n"
              "S.men:13: pose 1: axes 3 and 4 (40, 50) break the reach rule\n"
              "S.men:17: pose 1 time: 300 is outside 0-255, reads as 44\n");
    // The table is printed in full, and the problems found still turn the status to 1, as with
    // check.
    EXPECT_EQ(r.status, 1);
}

// Sequences as the program saves them, exported and imported back.
TEST_F(Seq, RoundTripsProgramFilesThroughCsvByteForByte) {
    // The sizes run from no pose to a full table of kSequenceLines, and the values touch both
    // ends, 0 and 255, in axes and times. Every pose here must keep the reach rule, because the
    // loop expects export to say nothing on its error output.
    const std::vector<std::vector<pos>> sequences = {
        {},
        {pos{{128, 128, 128, 128, 128, 128}, 5}},
        {pos{{0, 255, 7, 65, 65, 0}, 0}, pos{{255, 0, 99, 190, 190, 255}, 255}},
        std::vector<pos>(kSequenceLines, pos{{1, 22, 133, 200, 60, 250}, 17}),
    };
    for (const std::vector<pos>& s : sequences) {
        // Scrivi is given just a file name; what it saves is the program's global sequence, so rec
        // and nli have to be set first. No sequence may be longer than kSequenceLines, or the copy
        // would run past what the program's table holds.
        std::copy(s.begin(), s.end(), rec);
        nli = static_cast<int>(s.size());
        ASSERT_TRUE(Scrivi("SAVED.men"));
        // The CSV travels through the captured output and a file of its own, as it would for a
        // user. The assertions on the status stop the test before the comparison, which could
        // otherwise meet a missing file read as empty text.
        const Outcome exported = seq({"export", "SAVED.men", "--csv"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.err, "");
        write("copy.csv", exported.out);
        const Outcome imported = seq({"import", "copy.csv", "-o", "COPY.men"});
        ASSERT_EQ(imported.status, 0) << imported.err;
        // The CSV has no column for the reserved line, nor for the blanks and \r\n around a value,
        // so import has to put all of these back for the bytes to agree.
        EXPECT_EQ(bytes_of("COPY.men"), bytes_of("SAVED.men")) << s.size() << " poses";
    }
    // SAVED.men is by now the last sequence of the loop, the full one, so the two spellings are
    // compared on the longest output.
    EXPECT_EQ(seq({"export", "SAVED.men"}).out, seq({"export", "SAVED.men", "--csv"}).out);  // CSV by default
}

// Both formats leave the reserved line out: the 0 before the last axis in the input has no
// counterpart in either text, and axis 5 follows axis 4 directly.
TEST_F(Seq, ExportsCsvAndJson) {
    write("E.men", men({2, 0, 1, 2, 130, 130, 0, 5, 0, 10, 20, 30, 140, 150, 0, 60, 255}));
    EXPECT_EQ(seq({"export", "E.men"}).out,
              "line,ax0,ax1,ax2,ax3,ax4,ax5,time\n0,0,1,2,130,130,5,0\n1,10,20,30,140,150,60,255\n");
    EXPECT_EQ(seq({"export", "E.men", "--json"}).out,
              "{\"count\": 2, \"lines\": [\n"
              "  {\"line\": 0, \"axes\": [0, 1, 2, 130, 130, 5], \"time\": 0},\n"
              "  {\"line\": 1, \"axes\": [10, 20, 30, 140, 150, 60], \"time\": 255}\n"
              "]}\n");
    // With no poses the JSON closes its list on the same line instead of opening one line per
    // pose, and it must remain valid JSON.
    write("E.men", men({0}));
    EXPECT_EQ(seq({"export", "E.men", "--json"}).out, "{\"count\": 0, \"lines\": []}\n");
    // what the program would load, with the problems beside it
    write("E.men", men({1, 300, 1, 2, 130, 130, 0, 5, 0}));
    // The value is exported as it would be loaded, 300 as 44. The remark goes to the error output,
    // unlike check's, so that the CSV can be sent straight to a file without a stray line in it.
    const Outcome r = seq({"export", "E.men"});
    EXPECT_EQ(r.out, "line,ax0,ax1,ax2,ax3,ax4,ax5,time\n0,44,1,2,130,130,5,0\n");
    EXPECT_EQ(r.err, "E.men:2: pose 0 axis 0: 300 is outside 0-255, reads as 44\n");
}

TEST_F(Seq, ImportTakesWhatSpreadsheetsWrite) {
    // What all the variants must turn into. The 0 before each pose's last axis is the reserved
    // line, which import supplies itself.
    const std::string want = men({2, 1, 2, 3, 130, 130, 0, 6, 7, 0, 0, 0, 128, 128, 0, 255, 0});
    // Between them these leave out the line column or the last newline, start with a byte order
    // mark, change the case of the header, quote values, pad them with blanks or tabs and write 7
    // as 007. Rows of nothing but separators are skipped and not counted: after such a row the
    // line column still reads 1, the number of the pose and not of the row.
    const char* const variants[] = {
        "line,ax0,ax1,ax2,ax3,ax4,ax5,time\n0,1,2,3,130,130,6,7\n1,0,0,0,128,128,255,0\n",
        "ax0,ax1,ax2,ax3,ax4,ax5,time\n1,2,3,130,130,6,7\n0,0,0,128,128,255,0",
        "\xEF\xBB\xBFLine,AX0,ax1,ax2,ax3,ax4,ax5,Time\r\n0,1,2,3,130,130,6,7\r\n1,0,0,0,128,128,255,0\r\n\r\n",
        ("\"line\",\"ax0\",\"ax1\",\"ax2\",\"ax3\",\"ax4\",\"ax5\",\"time\"\n\"0\", 1 ,2,3,130,130,6,007\n,,,,,,,\n"
         "1,0,0,0,128,128,255,0\n"),
        // semicolons, as spreadsheets of many locales save, and blanks inside quotes
        "line;ax0;ax1;ax2;ax3;ax4;ax5;time\r\n0;1;2;3;130;130;6;7\r\n;;;;;;;\r\n1;0;0;0;128;128;255;0\r\n",
        "ax0,ax1,ax2,ax3,ax4,ax5,time\n\" 1 \",\"2 \",\" 3\",130,130,6,7\n0,0,0,128,128,255,\"\t0\t\"\n",
    };
    for (const char* csv : variants) {
        write("in.csv", csv);
        const Outcome r = seq({"import", "in.csv", "-o", "OUT.men"});
        EXPECT_EQ(r.status, 0) << csv << r.err;
        EXPECT_EQ(bytes_of("OUT.men"), want) << csv;
        // Removed so that the next variant has to write the file itself and cannot match on the
        // one left here.
        std::filesystem::remove("OUT.men");
    }
    // names the program's load dialog would never list are written, with a note
    const std::string note =
        "armpanel-seq: note: the program lists and loads only NAME.men, NAME 1 to 8 letters, digits or _ - $ ~ ! # % & ' ( ) @ ^ { }\n";
    // in.csv still holds the last variant, so every name must receive the same bytes, noted or
    // not. The ending may be in capitals and a folder in front does not count against the name;
    // nine letters, a second dot, a plus sign or a blank do. The first entry spells out std::pair
    // because the bare braces after it give the list no type of their own.
    for (const auto& [name, noted] : {std::pair{"PICK2.men", false}, {"pick.MEN", false}, {"sub/A.men", false},
                                      {"MY_SEQ.men", false}, {"{a}-(b)!.men", false},
                                      {"pick_and_place.men", true}, {"NINECHARS.men", true}, {"a.b.men", true},
                                      {"a+b.men", true}, {"a b.men", true},
                                      {"pick.csv", true}, {"pick", true}}) {
        // Needed by sub/A.men alone. Repeating it is harmless, since it does nothing when the
        // folder is there.
        std::filesystem::create_directories("sub");
        const Outcome r = seq({"import", "in.csv", "-o", name});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, noted ? note : "") << name;
        EXPECT_EQ(bytes_of(name), want) << name;
    }
    // A pose out of reach is a remark, not a refusal: the values fit the file format, so they are
    // written unchanged and the status stays 0.
    write("in.csv", "ax0,ax1,ax2,ax3,ax4,ax5,time\n1,2,3,40,40,6,7\n");  // out of reach: kept, and said
    const Outcome kept = seq({"import", "in.csv", "-o", "OUT.men"});
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.err, "armpanel-seq: in.csv: pose 0: axes 3 and 4 (40, 40) break the reach rule (kept)\n");
    EXPECT_EQ(bytes_of("OUT.men"), men({1, 1, 2, 3, 40, 40, 0, 6, 7}));

    // 500 poses out of reach: 20 named, the rest counted, on import and on export alike
    std::string many = "ax0,ax1,ax2,ax3,ax4,ax5,time\n";
    // As many poses as a sequence may hold, all breaking the reach rule, so the limit on the
    // number of remarks is tested without meeting the limit on poses.
    for (int i = 0; i < 500; ++i) many += "1,2,3,40,40,6,7\n";
    write("in.csv", many);
    // The order matters: the import writes the OUT.men that the export then reads.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"import", "in.csv", "-o", "OUT.men"},
                                                 std::vector<std::string>{"export", "OUT.men"}}) {
        const Outcome r = seq(args);
        EXPECT_EQ(r.status, 0) << args[0];
        // Twenty named poses and one line for the other 500 - 20 = 480 make 21 lines.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 21) << args[0] << "\n" << r.err;
        EXPECT_NE(r.err.find(args[0] == "import" ? "in.csv: and 480 more poses break the reach rule (kept)\n"
                                                 : "OUT.men: and 480 more\n"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(Seq, ImportRefusesWhatTheProgramCannotHoldAndKeepsTheOldFile) {
    const std::string header = "line,ax0,ax1,ax2,ax3,ax4,ax5,time\n";
    std::string too_many = header;
    for (int i = 0; i <= kSequenceLines; ++i) too_many += std::to_string(i) + ",1,2,3,130,130,6,7\n";
    struct Case {
        std::string csv;
        const char* error;
    };
    // The header settles the format for the rows below it: the separator, and whether 7 or 8
    // values are expected. A row with the other separator therefore counts as a single value. The
    // line column, when there is one, must count poses from 0 without a gap, so a 2 in the second
    // row is refused with 1 expected.
    const Case cases[] = {
        {"", "line 1: no header line,ax0,ax1,ax2,ax3,ax4,ax5,time"},
        {"0,1,2,3,4,5,6,7\n", "line 1: expected the header line,ax0,ax1,ax2,ax3,ax4,ax5,time (line optional)"},
        {"ax0,ax1,ax2,ax3,ax4,time\n", "line 1: expected the header line,ax0,ax1,ax2,ax3,ax4,ax5,time (line optional)"},
        {header + "0,1,2,3,130,130,6,256\n", "line 2: time \"256\" is not a whole number from 0 to 255"},
        {header + "0,1,2,3,130,130,-6,7\n", "line 2: ax5 \"-6\" is not a whole number from 0 to 255"},
        {header + "0,1,2,3.5,130,130,6,7\n", "line 2: ax2 \"3.5\" is not a whole number from 0 to 255"},
        {header + "0,1,,3,130,130,6,7\n", "line 2: ax1 \"\" is not a whole number from 0 to 255"},
        {header + "0,1,2,3,130,130,6\n", "line 2: 7 values, expected 8"},
        {header + "0,1,2,3,130,130,6,7,8\n", "line 2: 9 values, expected 8"},
        {header + "0,1,2,3,130,130,6,7\n2,1,2,3,130,130,6,7\n", "line 3: line column \"2\", expected 1"},
        {header + "0,1,2,3,130,130,6,99999999999999999999\n", "line 2: time \"99999999999999999999\" is not a whole number from 0 to 255"},
        {header + std::string(300, '1') + "\n", "line 2: longer than 256 characters"},
        {header + "0;1;2;3;130;130;6;7\n", "line 2: 1 values, expected 8"},  // the header said commas
        {"ax0;ax1;ax2;ax3;ax4;ax5;time\n1,2,3,130,130,6,7\n", "line 2: 1 values, expected 7"},
        {too_many, "line 502: more than 500 poses"},
    };
    // A good file at the target beforehand, without which its survival could not be seen.
    write("OLD.men", men(poses(1)));
    for (const Case& c : cases) {
        write("in.csv", c.csv);
        const Outcome r = seq({"import", "in.csv", "-o", "OLD.men"});
        EXPECT_EQ(r.status, 1) << c.error;
        EXPECT_EQ(r.err, std::string("armpanel-seq: in.csv: ") + c.error + "\n");
        // Checked after each refusal and not once at the end, so that the case that damaged the
        // file is the one named.
        EXPECT_EQ(bytes_of("OLD.men"), men(poses(1))) << c.error;
    }
    // Those two are in.csv and OLD.men. A temporary file left behind by a refused import would
    // make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);  // nothing left beside them
}

// Status 2 is for a command line that makes no sense, 1 for a sensible one whose file cannot be
// read or written. The first kind is found before any file is opened: A.csv and B.men do not exist
// here, yet the cases naming them without a further fault in the files end in 2.
TEST_F(Seq, CommandLineFaultsAreUsageErrors) {
    write("A.men", men(poses(1)));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;  // what the error output starts with
    };
    const Case cases[] = {
        {{}, 2, "usage: armpanel-seq COMMAND"},
        {{"frobnicate"}, 2, "armpanel-seq: unknown command frobnicate"},
        {{"check"}, 2, "armpanel-seq: no file named"},
        {{"check", "A.men", "B.men"}, 2, "armpanel-seq: more than one file named"},
        {{"check", "--csv", "A.men"}, 2, "armpanel-seq: unknown option --csv"},
        {{"export", "A.men", "--csv", "--json"}, 2, "armpanel-seq: --csv or --json, not both"},
        {{"import", "A.csv"}, 2, "armpanel-seq: -o NAME.men is missing"},
        {{"import", "A.csv", "-o"}, 2, "armpanel-seq: -o needs a value"},
        {{"plot", "A.men", "-o", "p.png", "--size", "100x100"}, 2, "armpanel-seq: --size wants WxH from 240x160"},
        {{"plot", "A.men", "-o", "p.png", "--size", "800x300x2"}, 2, "armpanel-seq: --size wants WxH"},
        {{"check", "MISSING.men"}, 1, "armpanel-seq: MISSING.men: No such file or directory"},
        {{"check", "."}, 1, "armpanel-seq: .: cannot be read as an ordinary file (a folder)"},
        {{"import", "MISSING.csv", "-o", "X.men"}, 1, "armpanel-seq: MISSING.csv: "},
        {{"plot", "A.men", "-o", "no/such/folder/p.png"}, 1, "armpanel-seq: cannot write no/such/folder/p.png"},
        // after "--" every word is a file, an option's name too
        {{"check", "--", "--csv"}, 1, "armpanel-seq: --csv: No such file or directory"},
        {{"check", "--", "--help"}, 1, "armpanel-seq: --help: No such file or directory"},
        {{"check", "--", "A.men", "-o"}, 2, "armpanel-seq: more than one file named"},
    };
    // The error output is compared by its beginning alone, because usage text or a system message
    // may follow. Standard output must be empty, so a script reading it never takes a fault for
    // data.
    for (const Case& c : cases) {
        const Outcome r = seq(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
        EXPECT_EQ(r.out, "") << c.err;
    }
    // The counterpart of the "--" cases above: there the word after it names no file, here it
    // names a real one that is read and found in order.
    write("-A.men", men(poses(1)));
    EXPECT_EQ(seq({"check", "--", "-A.men"}).status, 0) << "a file whose name starts with a dash";
    for (const char* command : {"show", "check", "export", "import", "plot", "tip"}) {
        const Outcome r = seq({command, "--help"});
        EXPECT_EQ(r.status, 0);
        // rfind with position 0 can match at the very start and nowhere else, which makes this a
        // test for how the help begins.
        EXPECT_EQ(r.out.rfind(std::string("usage: armpanel-seq ") + command, 0), 0u) << r.out;
    }
    // The version macro is joined to the strings beside it by the compiler, so it has to be
    // defined as a string literal.
    EXPECT_EQ(seq({"--version"}).out, "armpanel-seq " ARMPANEL_VERSION "\n");
    EXPECT_NE(seq({"--help"}).out.find("armpanel-seq plot FILE.men -o FILE.png [--size WxH]"), std::string::npos);
    EXPECT_NE(seq({"--help"}).out.find("armpanel-seq tip FILE.men [--arm arm.txt] [--servo servo.txt] [--csv]"), std::string::npos);
}

TEST_F(Seq, TipListsWhereEachLinePutsTheGripper) {
    // straight up; the shoulder down to the front; the base turned to its end as well
    write("T.men", men({3, 128, 128, 128, 128, 128, 0, 128, 1, 128, 255, 128, 128, 128, 0, 128, 1, 255, 255, 128, 128,
                        128, 0, 128, 1}));
    const Outcome table = seq({"tip", "T.men"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out,
              "line       x       y       z   pitch\n"
              "   0     0.0     0.0   410.0    90.0\n"
              "   1   310.0     0.0   100.0     0.0\n"
              "   2  -219.2   219.2   100.0     0.0\n");
    const Outcome csv = seq({"tip", "T.men", "--csv"});
    EXPECT_EQ(csv.out, "line,x,y,z,pitch,crosses\n0,0.0,0.0,410.0,90.0,0\n1,310.0,0.0,100.0,0.0,0\n2,-219.2,219.2,100.0,0.0,0\n");

    // the arm's lengths from --arm, or from the arm.txt beside the file
    write("long.txt", "link base 150\nlink hand 100\nlink fore x\n");
    // The base grows by 50 mm and the hand by 20, from 80 to 100, so the standing arm reaches 410
    // + 70 = 480. The bad third line is reported, but the two before it still count and the status
    // stays 0.
    const Outcome longer = seq({"tip", "T.men", "--arm", "long.txt", "--csv"});
    EXPECT_EQ(longer.status, 0);
    EXPECT_NE(longer.out.find("\n0,0.0,0.0,480.0,90.0,0\n"), std::string::npos) << longer.out;
    EXPECT_NE(longer.err.find("long.txt:3: " + arm_setting_usage(*find_arm_setting("link"))), std::string::npos) << longer.err;
    // The folder shows that arm.txt is looked for beside the sequence file, not in the working
    // directory. Its upper link of 200 mm in place of 120 moves the tip from 310 to 390.
    std::filesystem::create_directory("arm");
    write("arm/T.men", men({1, 128, 255, 128, 128, 128, 0, 128, 1}));
    write("arm/arm.txt", "link upper 200\n");
    EXPECT_EQ(seq({"tip", "arm/T.men", "--csv"}).out, "line,x,y,z,pitch,crosses\n0,390.0,0.0,100.0,0.0,0\n");

    // An arm file named on the command line must be readable, whereas a missing arm.txt beside the
    // sequence is no fault, as the calls above show.
    const Outcome missing = seq({"tip", "T.men", "--arm", "none.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("armpanel-seq: none.txt: ", 0), 0u) << missing.err;
    EXPECT_EQ(seq({"plot", "T.men", "-o", "p.png", "--arm", "long.txt"}).status, 2) << "--arm goes with --tip";
}

// The arm stands for the first line and lies forward for the second, so the tip's height drops
// once. The test looks for that drop in the added panel.
TEST_F(Seq, PlotTipAddsTheTipsHeightAndReachUnderTheAxes) {
    write("T.men", men({2, 128, 128, 128, 128, 128, 0, 128, 1, 128, 255, 128, 128, 128, 0, 128, 1}));
    ASSERT_EQ(seq({"plot", "T.men", "-o", "axes.png"}).status, 0);
    const Outcome r = seq({"plot", "T.men", "-o", "tip.png", "--tip", "--size", "640x360"});
    ASSERT_EQ(r.status, 0) << r.err;
    RgbImage axes, tip;
    ASSERT_TRUE(read_png("axes.png", axes));
    ASSERT_TRUE(read_png("tip.png", tip));
    EXPECT_EQ(tip.width, 640);
    // The size asked for covers the axes alone; the tip's panel adds 200 rows below it.
    EXPECT_EQ(tip.height, 360 + 200);
    // the panel under the axes: the tip's height (red) falls from 410 to 100 mm half way along
    const int panel = 360, x0 = kPlotLeft, x1 = 640 - kPlotRight;
    // Searches a column of the panel from the top down and returns the first red row, or -1 when
    // there is none. Starting at the panel's top keeps colours in the axes plot above out of the
    // answer.
    auto red_row = [&](int x) {
        for (int y = panel; y < tip.height; ++y)
            if (tip.pixels[static_cast<std::size_t>(y * tip.width + x)] == Rgb{200, 0, 0}) return y;
        return -1;
    };
    // Both lines have the same time, so the change falls near the middle. A quarter and three
    // quarters of the way along are well inside one line each.
    const int before = red_row(x0 + (x1 - x0) / 4), after = red_row(x0 + 3 * (x1 - x0) / 4);
    // Also rules out -1, with which the comparison below would pass without any curve drawn.
    ASSERT_GT(before, panel);
    EXPECT_GT(after, before) << "lower on the picture once the arm is down";
}

// A replacement by renaming would put an ordinary file where the pipe, folder, link or device was.
// Import has to see what is there and stop, with a reason that names the kind.
TEST_F(Seq, ImportNeverReplacesWhatIsNotAFile) {
    write("in.csv", "ax0,ax1,ax2,ax3,ax4,ax5,time\n1,2,3,130,130,6,7\n");
    // Opening a pipe for writing waits until something reads it, so an import that did not look at
    // the kind first could hang here instead of failing.
    ASSERT_EQ(::mkfifo("pipe.men", 0600), 0);
    std::filesystem::create_directory("dir.men");
    std::filesystem::create_directory_symlink("dir.men", "link.men");
    // The result is kept because making a device node needs rights that a normal test run lacks;
    // without the node its case is skipped and the others still run.
    const bool device = ::mknod("null.men", S_IFCHR | 0666, makedev(1, 3)) == 0;  // as root only
    struct Case {
        const char* name;
        const char* kind;
        std::filesystem::file_type type;
    };
    const Case cases[] = {
        {"pipe.men", "a FIFO", std::filesystem::file_type::fifo},
        {"dir.men", "a folder", std::filesystem::file_type::directory},
        {"link.men", "a link to a folder", std::filesystem::file_type::symlink},
        {"null.men", "a device", std::filesystem::file_type::character},
    };
    for (const Case& c : cases) {
        if (!device && c.type == std::filesystem::file_type::character) continue;
        const Outcome r = seq({"import", "in.csv", "-o", c.name});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, std::string("armpanel-seq: cannot write ") + c.name + ": " + c.kind + ", not replaced\n");
        // symlink_status looks at the link itself. status would follow it and report a folder for
        // link.men, hiding whether the link was still there.
        EXPECT_EQ(std::filesystem::symlink_status(c.name).type(), c.type) << c.name << ": the node stays";
    }
}

// Draws the sequence kept in docs and compares the result with the picture kept under the same
// name, so a visible change to the plot has to come with a new picture there.
TEST(SeqPlot, TheDocumentedPlotIsWhatTheToolDraws) {
    const std::string docs = std::string(ARMPANEL_SOURCE_DIR) + "/docs";
    // This test has no temporary directory, so the picture goes to the build tree and the sources
    // are not touched.
    const std::string out = std::string(ARMPANEL_BINARY_DIR) + "/seq-plot-test.png";
    const Outcome r = seq({"plot", docs + "/pick.men", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    RgbImage actual;
    ASSERT_TRUE(read_png(out, actual));
    expect_image_matches(docs, "pick", actual);
}

TEST(SeqPlot, EachLineIsHeldForItsDwell) {
    // axis 0 high for line 0 (2 s), low for line 1 (time 0: half a second): the step falls at
    // about 4/5, where the clock ticks say
    std::vector<pos> p(2, pos{{0, 128, 128, 128, 128, 128}, 0});
    // The first line gets the top value and 2 s, while the second keeps 0 for both, which leaves
    // one clear step down in the blue curve.
    p[0].a[0] = kAxisMax;
    p[0].t = 2;
    const RgbImage image = plot_sequence(p, 640, 200, "");
    // The first row from the top in the colour of axis 0, or -1 if the column has none. A smaller
    // row means a higher value.
    auto blue_at = [&](int x) {
        for (int y = 0; y < image.height; ++y)
            if (image.pixels[static_cast<std::size_t>(y * image.width + x)] == Rgb{0, 0, 170}) return y;
        return -1;
    };
    // the plot area runs from x = 56 to 624: 568 pixels for the run
    const std::vector<double> starts = line_starts(p);
    // starts has one entry more than there are lines, the last being the end of the run. Here that
    // is 36.5 of 46.5 ticks, so the step is 445 pixels into the plot, at x = 501.
    const int step_x = 56 + static_cast<int>(568 * starts[1] / starts[2]);
    // Five pixels to either side keep clear of the step's upright edge, where one column holds
    // many rows of blue.
    EXPECT_LT(blue_at(step_x - 5), blue_at(step_x + 5));  // high before the step, low after
    // a line is left at the first tick of 1/18.2 s past its time: 37 ticks for 2 s, 10 for the
    // default half second; a time a tick count reaches exactly is not passed
    struct Hold {
        // A time in seconds times 18.2, taken to the next whole tick above: 2 s is 36.4 and gives
        // 37, 1 s is 18.2 and gives 19. For 10 s the product is exactly 182 and for 255 s exactly
        // 4641, and as the time must be passed and not just reached, these give 183 and 4642.
        unsigned char t;
        int ticks;
    };
    for (Hold h : {Hold{2, 37}, Hold{0, 10}, Hold{1, 19}, Hold{10, 183}, Hold{255, 4642}}) {
        pos line{{}, h.t};
        // Compared in ticks, so a miss shows as a number of ticks. The time is turned into an int
        // for the message because an unsigned char would print as a character.
        EXPECT_NEAR(dwell_s(line) * kTicksPerSecond, h.ticks, 1e-9) << int{h.t};
    }
    // playback starts part way into a tick, half a tick on average: its first line goes that much sooner
    EXPECT_NEAR(starts[1], 36.5 / kTicksPerSecond, 1e-9);
    // The later line keeps its full 10 ticks: the half tick is taken off once, from the first
    // line, and shifts the others without shortening them.
    EXPECT_NEAR(starts[2] - starts[1], 10 / kTicksPerSecond, 1e-9);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 200);
}

}  // namespace
}  // namespace armpanel

namespace armpanel {
namespace {

// With a servo arm, its path is drawn under the steps: a slow axis is still on its way, in its
// paler colour, after the step has fallen.
TEST_F(Seq, PlotWithAServoArmDrawsThePathItTakes) {
    write("F.men", men({2, 255, 128, 128, 128, 128, 0, 128, 2, 0, 128, 128, 128, 128, 0, 128, 4}));
    write("servo.txt", "axis 0 speed 250\n");  // 1000 us in 4 s: the whole second line
    const Outcome r = seq({"plot", "F.men", "-o", "F.png", "--servo", "servo.txt", "--size", "640x200"});
    ASSERT_EQ(r.status, 0) << r.err;
    RgbImage image;
    ASSERT_TRUE(read_png("F.png", image));
    // The first row from the top with exactly this colour, or -1. The step and the arm's path
    // differ in colour alone, so one search serves for both.
    auto y_of = [&](int x, Rgb c) {
        for (int y = 0; y < image.height; ++y)
            if (image.pixels[static_cast<std::size_t>(y * image.width + x)] == c) return y;
        return -1;
    };
    const Rgb blue{0, 0, 170}, pale{170, 170, 226};
    // 6 s over 568 pixels from x = 56: the step falls at 2 s, the arm is half way down at 4 s
    const int at_4s = 56 + 568 * 4 / 6;
    // Without this, a missing path would give -1 and pass the comparison after it, since -1 lies
    // above every row.
    ASSERT_GE(y_of(at_4s, pale), 0);
    EXPECT_LT(y_of(at_4s, pale), y_of(at_4s, blue) - 20);  // well above the fallen step
    const int at_1s = 56 + 568 / 6;
    EXPECT_NEAR(y_of(at_1s, pale), y_of(at_1s, blue), 2);  // with the step while the arm holds the line
}

// Moves checked against the arm's soft limits and walls along their way, so a path that leaves
// them between two lines within them is named.

// A sequence file as the program writes it: each pose's six axes, a time of 20 (two seconds).
std::string men_of(const std::vector<std::vector<int>>& poses) {
    // Same layout as men, but the count is taken from the list and the reserved 0 is set between
    // the fifth and sixth axis, so a case lists just axis values. Each pose must have six of them;
    // fewer would read past its end.
    std::string s = " " + std::to_string(poses.size()) + " \r\n";
    for (const auto& p : poses)
        for (int v : {p[0], p[1], p[2], p[3], p[4], 0, p[5], 20}) s += " " + std::to_string(v) + " \r\n";
    return s;
}

const std::vector<int> kUp = {128, 128, 128, 128, 128, 128};  // straight up
// Two poses whose elbow, wrist and tip stand above 140 mm on an arm whose shoulder is 300 mm up;
// the way between them takes the tip lower, to about 116 mm.
const std::vector<int> kLowFront = {128, 0, 0, 80, 80, 128};
// Together with kLowFront this makes the dip: on that arm the tip stands at 169.4 mm there and at
// 474.0 mm here, both well above a floor that the way between them goes through.
const std::vector<int> kFolded = {128, 8, 176, 160, 160, 128};

TEST_F(Seq, CheckNamesTheFirstPointWhereAMoveCrosses) {
    struct Case {
        const char* what;
        const char* arm;
        std::vector<std::vector<int>> poses;
        const char* report;  // check's whole output, as a pattern; "" when the moves stay within
    };
    const Case cases[] = {
        {"the path dips below the floor between two lines above it", "link base 300\nfloor 140\n",
         {kLowFront, kFolded, kUp},
         R"(F\.men:10: the move to line 1 crosses 0\.\d\d s in: the tip would go below the floor at 140 mm )"
         R"(\(the tip at x -?\d+\.\d, y 0\.0, z 140\.0 mm\)\n)"},
        {"the same lines over a lower floor", "link base 300\nfloor 100\n", {kLowFront, kFolded, kUp}, ""},
        {"no walls: nothing to cross", "link base 300\n", {kLowFront, kFolded, kUp}, ""},
        {"the elbow passes its soft limit on the way to its line", "limit elbow -60 60\n",
         {kUp, {128, 128, 255, 128, 128, 128}, kUp},
         R"(F\.men:10: the move to line 1 crosses 0\.\d\d s in: the elbow would pass its upper limit of 60 degrees )"
         R"(\(the elbow at 60\.0 degrees\)\n)"},
        {"the shoulder swings the tip out of the box, and back in", "box -100 100 -100 100 0 500\n",
         {kUp, {128, 255, 128, 128, 128, 128}, kUp},
         R"(F\.men:10: the move to line 1 crosses 0\.\d\d s in: the tip would leave the box at x 100 mm )"
         R"(\(the tip at x 100\.0, y 0\.0, z \d+\.\d mm\)\n)"},
        {"the first line already stands below the floor", "floor 300\n", {kUp},
         R"(F\.men:2: line 0 stands beyond a limit: the elbow would go below the floor at 300 mm )"
         R"(\(the elbow at x 0\.0, y 0\.0, z 220\.0 mm\)\n)"},
    };
    // arm.txt is written beside F.men and no option names it, so these cases also rely on it being
    // found there. It is overwritten each time, which keeps one case's walls out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("F.men", men_of(c.poses));
        write("arm.txt", c.arm);
        const Outcome r = seq({"check", "F.men"});
        EXPECT_EQ(r.status, *c.report ? 1 : 0) << r.out << r.err;
        // regex_match has to cover the whole output, so a second report fails the case, and the
        // empty pattern matches nothing but empty output.
        EXPECT_TRUE(std::regex_match(r.out, std::regex(c.report))) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Seq, TheArmComesFromArmOptionAndTipMarksTheLinesThatCross) {
    write("F.men", men_of({kLowFront, kFolded, kUp}));
    write("walls.txt", "link base 300\nfloor 140\n");
    // Holds because walls.txt is not a name looked for without the option; an arm.txt in this
    // directory would change the result.
    EXPECT_EQ(seq({"check", "F.men"}).status, 0) << "no arm.txt beside it: no walls";
    const Outcome checked = seq({"check", "F.men", "--arm", "walls.txt"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find("F.men:10: the move to line 1 crosses"), std::string::npos) << checked.out;

    const Outcome table = seq({"tip", "F.men", "--arm", "walls.txt"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out,
              "line       x       y       z   pitch\n"
              "   0     6.7     0.0   169.4   -26.3\n"
              "   1  -211.2     0.0   474.0   106.3  crosses: the tip would go below the floor at 140 mm\n"
              "   2     0.0     0.0   610.0    90.0\n");
    // In CSV the crossing is a 0 or 1 in a column of its own, without the reason, so every row
    // keeps the same six fields.
    EXPECT_EQ(seq({"tip", "F.men", "--arm", "walls.txt", "--csv"}).out,
              "line,x,y,z,pitch,crosses\n0,6.7,0.0,169.4,-26.3,0\n1,-211.2,0.0,474.0,106.3,1\n2,0.0,0.0,610.0,90.0,0\n");

    // As with tip, an arm file that was named but cannot be read ends the command; check must not
    // go on as if there were no walls.
    const Outcome missing = seq({"check", "F.men", "--arm", "none.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("armpanel-seq: none.txt: ", 0), 0u) << missing.err;
}

}  // namespace
}  // namespace armpanel
