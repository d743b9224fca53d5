/*
 * Checks how lines of arm settings become a JointTable, and how that table turns axis values into
 * angles or openings and back. The parsing tests start from default_joint_table, pass text to
 * apply_joint_lines, then compare the returned count, the messages caught by stderr_of and the
 * fields left in the table. Expected usage messages come from the settings table through usage,
 * and a separate test pins some of their wording literally. Further tests load real files through
 * load_joint_table and hold the documentation pages against the settings. Messages carry line
 * numbers, so inserting a line into a sample text shifts the expected ones after it.
 */
#include "geometry/joint_table.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

// The usage a refused line of setting `name` is told, from the table of settings.
std::string usage(const char* name) {
    const ArmSetting* s = find_arm_setting(name);
    // ADD_FAILURE records the failure and carries on; the fatal macros need a function returning
    // void, and this one returns a string.
    if (!s) ADD_FAILURE() << "no setting " << name;
    return s ? arm_setting_usage(*s) : "";
}

// Runs body on a temporary stream and returns what it wrote, so messages can be compared as text.
// The temporary file goes away when it is closed.
std::string stderr_of(const std::function<void(std::FILE*)>& body) {
    std::FILE* err = std::tmpfile();
    body(err);
    // A stream open for both writing and reading must be repositioned between the two; this also
    // brings reading back to the first byte.
    std::rewind(err);
    std::string text;
    // c is an int so that EOF stays distinct from every byte value; it is narrowed only once it is
    // known to be a character.
    for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
    std::fclose(err);
    return text;
}

TEST(JointTable, MapsAxisValuesThroughEachRowWith128InTheMiddle) {
    const JointTable t = default_joint_table();
    struct Case {
        Joint joint;
        double value, expected;
    };
    // The two halves of an axis are scaled separately, since 128 has 128 steps below it and 127
    // above. Shoulder 64 gives (64 - 128) / 128 * 90 = -45, while 191.5 gives 63.5 / 127 * 90 =
    // 45. Values beyond the ends are held there, so -20 reads as 0 and 300 as 255. For the
    // gripper's 0 to 60, 128 lands on the mean, 30.
    const Case cases[] = {
        {Joint::shoulder, 128, 0},   {Joint::shoulder, 0, -90},   {Joint::shoulder, 255, 90},
        {Joint::shoulder, 64, -45},  {Joint::shoulder, 191.5, 45}, {Joint::shoulder, -20, -90},
        {Joint::shoulder, 300, 90},  {Joint::base, 0, -135},      {Joint::base, 255, 135},
        {Joint::elbow, 128, 0},      {Joint::gripper, 0, 0},      {Joint::gripper, 128, 30},
        {Joint::gripper, 255, 60},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(t.value(c.joint, c.value), c.expected) << joint_name(c.joint) << " at " << c.value;
}

TEST(JointTable, LinesOverrideTheirRowsAndBadLinesAreNamedAndIgnored) {
    JointTable t = default_joint_table();
    const std::string text =
        "# joint at-0 at-255\n"
        "shoulder -45 45\n"
        "\n"
        "  elbow\t10   -10  \r\n"
        "wrist 0 1\n"            // line 5: no such joint
        "base 0\n"               // 6: one number
        "bend 0 x\n"             // 7: not a number
        "turn 0 400\n"           // 8: beyond a turn
        "gripper -5 20\n"        // 9: a negative opening
        "gripper 0 nan\n"        // 10
        "gripper 5 20\n"
        "base 30 30\n"           // 12: an axis that would move nothing
        "gripper 7 7\n"          // 13
        "link fore 150\n"
        "link fore 160\n"        // 15: given again, this line taken
        "shoulder -50 50\n";     // 16: so is this
    int bad = 0;
    const std::string err = stderr_of([&](std::FILE* f) { bad = apply_joint_lines(text, "arm.txt", t, f); });
    EXPECT_EQ(bad, 10);
    // The list needs a single element type for the loop to deduce, so bare literals are wrapped in
    // std::string beside the concatenated ones.
    for (const std::string& line : {"arm.txt:5: " + unknown_arm_setting("wrist"), "arm.txt:6: " + usage("base"),
                                    "arm.txt:7: " + usage("bend"), std::string("arm.txt:8: turn: angles must lie in -360..360"),
                                    std::string("arm.txt:9: gripper: openings must lie in 0..200"),
                                    "arm.txt:10: " + usage("gripper"),
                                    std::string("arm.txt:12: base: the angles at 0 and at 255 must differ; its default is kept"),
                                    std::string("arm.txt:13: gripper: the openings at 0 and at 255 must differ; its default is kept"),
                                    std::string("arm.txt:15: link fore is given again (first on line 14); this line is taken"),
                                    std::string("arm.txt:16: shoulder is given again (first on line 2); this line is taken")})
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    // The repeat is reported at the later line only; the first shoulder line was good when read
    // and gets no message of its own.
    EXPECT_EQ(err.find("arm.txt:2:"), std::string::npos) << err;
    EXPECT_NE(err.find("default is kept"), std::string::npos);

    const JointTable d = default_joint_table();
    EXPECT_EQ(t.row(Joint::shoulder).at_0, -50);
    EXPECT_EQ(t.row(Joint::shoulder).at_255, 50);
    EXPECT_EQ(t.links.fore_mm, 160);
    EXPECT_EQ(t.row(Joint::elbow).at_0, 10);
    EXPECT_EQ(t.row(Joint::elbow).at_255, -10);
    EXPECT_EQ(t.row(Joint::gripper).at_0, 5);
    // These joints had nothing but refused lines, so both ends must still match a fresh default
    // table. A line that fails on its second number must not leave its first behind.
    for (Joint j : {Joint::base, Joint::bend, Joint::turn}) {
        EXPECT_EQ(t.row(j).at_0, d.row(j).at_0) << joint_name(j);
        EXPECT_EQ(t.row(j).at_255, d.row(j).at_255) << joint_name(j);
    }
}

TEST(JointTable, AxisValueInvertsEachRowAndRefusesAnglesOutsideIt) {
    JointTable t = default_joint_table();
    // The row falls as the axis rises, so its range is -20..100 with the larger end at 0. The
    // bounds check has to order the ends first, which is why -21 and 101 are refused below.
    t.rows[static_cast<int>(Joint::elbow)] = {100, -20};  // turned round, off centre
    t.rows[static_cast<int>(Joint::bend)] = {15, 15};     // a joint that does not move
    for (Joint j : {Joint::base, Joint::shoulder, Joint::elbow})
        for (double v : {0.0, 31.5, 64.0, 128.0, 200.25, 255.0}) {
            const auto back = t.axis_value(j, t.value(j, v));
            // Asserted rather than expected, because the next line dereferences the optional.
            ASSERT_TRUE(back) << joint_name(j) << " at " << v;
            EXPECT_NEAR(*back, v, 1e-9) << joint_name(j);
        }
    EXPECT_FALSE(t.axis_value(Joint::base, 136));
    EXPECT_FALSE(t.axis_value(Joint::elbow, -21));
    EXPECT_FALSE(t.axis_value(Joint::elbow, 101));
    // Any axis value gives 15 on a flat row, so the inverse has no single answer and the middle,
    // 128, is returned; dividing by the row's zero span would give no usable number.
    EXPECT_EQ(t.axis_value(Joint::bend, 15), 128);
    EXPECT_FALSE(t.axis_value(Joint::bend, 16));
}

TEST(JointTable, LinkLinesSetTheArmsLengths) {
    const ArmLinks d{};
    JointTable t = default_joint_table();
    EXPECT_EQ(t.links.base_mm, d.base_mm);
    const std::string text =
        "link base 150\n"
        "link upper 200.5\n"
        "link fore 9\n"         // 3: shorter than any link
        "link hand\n"           // 4: no length
        "link wrist 50\n"       // 5: no such part
        "link hand 60\n";
    int bad = 0;
    const std::string err = stderr_of([&](std::FILE* f) { bad = apply_joint_lines(text, "arm.txt", t, f); });
    EXPECT_EQ(bad, 3) << err;
    EXPECT_EQ(t.links.base_mm, 150);
    EXPECT_EQ(t.links.upper_mm, 200.5);
    EXPECT_EQ(t.links.fore_mm, d.fore_mm);
    EXPECT_EQ(t.links.hand_mm, 60);
    for (const std::string& line : {std::string("arm.txt:3: link lengths must lie in 10..1000 mm"),
                                    "arm.txt:4: " + usage("link"), "arm.txt:5: " + usage("link")})
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    // as the README lists them, with comments after the values
    EXPECT_EQ(apply_joint_lines("link base  100         # the floor to the shoulder's axis\n", "arm.txt", t, nullptr), 0);
    // The table already held 150 from the first text. Repeats are tracked within one call, so
    // replacing that value in a second call still returns 0.
    EXPECT_EQ(t.links.base_mm, 100);
}

TEST(JointTable, LimitFloorAndBoxLinesSayWhereTheArmMayGo) {
    JointTable t = default_joint_table();
    // A default table restricts nothing: floor, box and joint limits are optionals that stay empty
    // until a line sets them.
    EXPECT_FALSE(t.walls.floor_z);
    EXPECT_FALSE(t.walls.box);
    for (const auto& l : t.limits) EXPECT_FALSE(l);
    const std::string text =
        "floor 20.5            # the table top\n"
        "box -300 300 -250 250 0 450\n"
        "limit elbow -100 95\n"
        "limit gripper 5 50\n"
        "floor\n"                      // 5: no height
        "box 0 1 2 3 4\n"              // 6: five positions
        "box 10 -10 0 1 0 1\n"         // 7: a side the wrong way round
        "floor 9000\n"                 // 8: beyond any arm
        "limit wrist 0 1\n"            // 9: no such joint
        "limit base 40 -40\n"          // 10: the wrong way round
        "limit shoulder 0\n";          // 11: one angle
    int bad = 0;
    const std::string err = stderr_of([&](std::FILE* f) { bad = apply_joint_lines(text, "arm.txt", t, f); });
    EXPECT_EQ(bad, 7) << err;
    for (const std::string& line : {"arm.txt:5: " + usage("floor"), "arm.txt:6: " + usage("box"),
                                    std::string("arm.txt:7: box: each side's first position must lie below its second"),
                                    std::string("arm.txt:8: floor: positions must lie in -5000..5000 mm"),
                                    "arm.txt:9: " + usage("limit"), std::string("arm.txt:10: limit: the lowest angle comes first"),
                                    "arm.txt:11: " + usage("limit")})
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    ASSERT_TRUE(t.walls.floor_z);
    EXPECT_EQ(*t.walls.floor_z, 20.5);
    ASSERT_TRUE(t.walls.box);
    EXPECT_EQ(t.walls.box->x0, -300);
    EXPECT_EQ(t.walls.box->y1, 250);
    EXPECT_EQ(t.walls.box->z1, 450);
    ASSERT_TRUE(t.limits[static_cast<int>(Joint::elbow)]);
    EXPECT_EQ(t.limits[static_cast<int>(Joint::elbow)]->low, -100);
    EXPECT_EQ(t.limits[static_cast<int>(Joint::elbow)]->high, 95);
    EXPECT_EQ(t.limits[static_cast<int>(Joint::gripper)]->high, 50);
    // Base and shoulder had only refused limit lines, and bend and turn had none, so no limit may
    // appear for them.
    for (Joint j : {Joint::base, Joint::shoulder, Joint::bend, Joint::turn}) EXPECT_FALSE(t.limits[static_cast<int>(j)]);
}

// The arm view's page and arm.txt's manual page list the settings of the table, in its words.
TEST(JointTable, ThePagesListEverySettingAsTheTableHasIt) {
    auto text_of = [](const std::string& path) {
        std::ifstream in(std::string(ARMPANEL_SOURCE_DIR) + path);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const std::string page = text_of("/docs/arm-view.md");
    // A file that cannot be opened reads as empty text; stopping here avoids one failure per
    // setting.
    ASSERT_FALSE(page.empty());
    std::set<std::string> names;
    for (const ArmSetting& s : arm_settings()) {
        names.insert(s.name);
        EXPECT_NE(page.find("`" + std::string(s.name) + " " + s.arguments + "`"), std::string::npos) << s.name;
        EXPECT_NE(page.find(s.sets), std::string::npos) << s.sets;
    }
    std::istringstream man(text_of("/package/man/arm.txt.5"));
    std::set<std::string> entries;
    bool in_settings = false;
    for (std::string line; std::getline(man, line);) {
        // Each section heading switches the flag, so entries outside SETTINGS are not collected.
        if (line.rfind(".SH ", 0) == 0) in_settings = line == ".SH SETTINGS";
        // The prefix .BI, a space and a quote is 5 characters long, so the name starts at index 5
        // and runs to the next space: .BI "link PART gives link.
        if (in_settings && line.rfind(".BI \"", 0) == 0) entries.insert(line.substr(5, line.find(' ', 5) - 5));
    }
    // Comparing whole sets catches both a setting the manual page lacks and an entry the table no
    // longer has.
    EXPECT_EQ(entries, names);
}

TEST(JointTable, AWrongShapeIsToldItsUsageWithTheRangesOfTheConstants) {
    EXPECT_EQ(usage("link"), "usage: link PART LENGTH (base, upper, fore or hand; 10..1000 mm)");
    EXPECT_EQ(usage("gripper"), "usage: gripper AT0 AT255 (mm 0..200)");
    EXPECT_EQ(usage("box"), "usage: box X0 X1 Y0 Y1 Z0 Z1 (-5000..5000 mm, each side's first below its second)");
    EXPECT_EQ(unknown_arm_setting("wrist"),
              "unknown setting 'wrist' (base, shoulder, elbow, bend, turn, gripper, link, limit, floor or box)");
    // Addresses are compared, so the lookup must return the table's own entry, and two settings
    // sharing a name would fail here.
    for (const ArmSetting& s : arm_settings()) EXPECT_EQ(find_arm_setting(s.name), &s);
}

TEST(JointTable, TakesAnyWhiteSpaceAndCommentsAfterARow) {
    struct Case {
        const char* text;
        Joint joint;  // the row the text names
        double at_0;  // what it leaves there
        int bad;
    };
    const JointTable d = default_joint_table();
    const Case cases[] = {
        {"base -10 10\n\f\n", Joint::base, -10, 0},                          // a line of only a form feed
        {"\v\n\f\r\n", Joint::base, d.row(Joint::base).at_0, 0},
        {"bend      -60   60     # mean of axes 3 and 4\n", Joint::bend, -60, 0},  // laid out as the docs' table
        {"bend\f-45\v45#note\n", Joint::bend, -45, 0},
        {"bend -45 # 45\n", Joint::bend, d.row(Joint::bend).at_0, 1},          // the comment leaves one angle
    };
    for (const Case& c : cases) {
        JointTable t = default_joint_table();
        // With a null stream nothing is printed, yet refused lines are still counted, as the last
        // case needs.
        EXPECT_EQ(apply_joint_lines(c.text, "arm.txt", t, nullptr), c.bad) << c.text;
        EXPECT_EQ(t.row(c.joint).at_0, c.at_0) << c.text;
    }
}

TEST(JointTable, AFileThatIsNoOrdinaryFileKeepsTheDefaultsAndSaysSo) {
    const std::string fifo = temp_path("arm_fifo.txt"), big = temp_path("arm_big.txt");
    // mkfifo fails if the path exists, so a leftover from an earlier run is removed first.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded. Its size is 12 + 2097152 = 2097164 bytes, the figure the message must give.
    std::ofstream(big, std::ios::binary) << "base -90 90\n" << std::string(2 * 1024 * 1024, '#');
    for (const auto& [path, why] : {std::pair{fifo, std::string(": a FIFO: not read")},
                                    std::pair{big, std::string(": too large (2097164 bytes")}}) {
        JointTable t{};
        // A lambda cannot capture a structured binding before C++20, so the path gets an ordinary
        // reference.
        const std::string& file = path;
        const std::string err = stderr_of([&](std::FILE* f) { t = load_joint_table(file, f); });
        EXPECT_EQ(err.rfind(file + why, 0), 0u) << err;
        EXPECT_NE(err.find("the defaults are kept"), std::string::npos) << err;
        // The big file begins with a valid base row ending at 90, while the default ends at 135,
        // so a partly applied file would show here.
        EXPECT_EQ(t.row(Joint::base).at_255, default_joint_table().row(Joint::base).at_255);
    }
    std::remove(fifo.c_str());
    std::remove(big.c_str());
}

TEST(JointTable, AMissingFileGivesTheDefaultsSilently) {
    const std::string path = temp_path("arm_missing.txt");
    std::remove(path.c_str());
    JointTable t{};
    const std::string err = stderr_of([&](std::FILE* f) { t = load_joint_table(path, f); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(t.row(Joint::base).at_255, default_joint_table().row(Joint::base).at_255);

    // The same path now exists: its good row is applied although the next line, with three numbers
    // for elbow, is refused.
    std::ofstream(path, std::ios::binary) << "base -90 90\nelbow 1 2 3\n";
    const std::string err2 = stderr_of([&](std::FILE* f) { t = load_joint_table(path, f); });
    EXPECT_EQ(t.row(Joint::base).at_255, 90);
    EXPECT_NE(err2.find(path + ":2: " + usage("elbow")), std::string::npos) << err2;
    std::remove(path.c_str());
}

}  // namespace
}  // namespace armpanel
