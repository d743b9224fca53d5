// armpanel-seq check and tip against the arm's soft limits and walls: each move followed along its
// way as the arm makes it, so a path that leaves the walls between two lines within them is named.
#include <regex>
#include <string>
#include <vector>

#include "tests/platform/temp_dir.h"
#include "tools/seq/seq_cli.h"

namespace armpanel {
namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome seq(std::vector<std::string> args) {
    Outcome r{};
    r.status = run_seq(args, r.out, r.err);
    return r;
}

// A sequence file as the program writes it: each pose's six axes, a time of 20 (two seconds).
std::string men(const std::vector<std::vector<int>>& poses) {
    std::string s = " " + std::to_string(poses.size()) + " \r\n";
    for (const auto& p : poses)
        for (int v : {p[0], p[1], p[2], p[3], p[4], 0, p[5], 20}) s += " " + std::to_string(v) + " \r\n";
    return s;
}

const std::vector<int> kUp = {128, 128, 128, 128, 128, 128};  // straight up
// Two poses whose elbow, wrist and tip stand above 140 mm on an arm whose shoulder is 300 mm up;
// the way between them takes the tip lower, to about 116 mm.
const std::vector<int> kLowFront = {128, 0, 0, 80, 80, 128};
const std::vector<int> kFolded = {128, 8, 176, 160, 160, 128};

class SeqLimits : public TempDirTest {};

TEST_F(SeqLimits, CheckNamesTheFirstPointWhereAMoveCrosses) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("F.men", men(c.poses));
        write("arm.txt", c.arm);
        const Outcome r = seq({"check", "F.men"});
        EXPECT_EQ(r.status, *c.report ? 1 : 0) << r.out << r.err;
        EXPECT_TRUE(std::regex_match(r.out, std::regex(c.report))) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(SeqLimits, TheArmComesFromArmOptionAndTipMarksTheLinesThatCross) {
    write("F.men", men({kLowFront, kFolded, kUp}));
    write("walls.txt", "link base 300\nfloor 140\n");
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
    EXPECT_EQ(seq({"tip", "F.men", "--arm", "walls.txt", "--csv"}).out,
              "line,x,y,z,pitch,crosses\n0,6.7,0.0,169.4,-26.3,0\n1,-211.2,0.0,474.0,106.3,1\n2,0.0,0.0,610.0,90.0,0\n");

    const Outcome missing = seq({"check", "F.men", "--arm", "none.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("armpanel-seq: none.txt: ", 0), 0u) << missing.err;
}

}  // namespace
}  // namespace armpanel
