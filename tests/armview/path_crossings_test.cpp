// The path's moves that cross a limit or wall: found along their way, kept while their lines stay,
// and drawn in red in the arm view.
#include "armview/path_crossings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "armview/arm_view_model.h"
#include "geometry/kinematics.h"

namespace armpanel {
namespace {

// Two poses whose elbow, wrist and tip stand above 140 mm on an arm whose shoulder is 300 mm up;
// the straight way between them in joint space takes the tip lower, to about 116 mm.
constexpr PathLine kLowFront = {128, 0, 0, 80, 80, 128};
constexpr PathLine kFolded = {128, 8, 176, 160, 160, 128};
constexpr PathLine kUp = {128, 128, 128, 128, 128, 128};

JointTable arm(const char* lines) {
    JointTable t = default_joint_table();
    EXPECT_EQ(apply_joint_lines(lines, "arm.txt", t, nullptr), 0);
    return t;
}

double lowest(const std::vector<Vec3>& tips) {
    double z = 1e9;
    for (const Vec3& p : tips) z = std::min(z, p.z);
    return z;
}

TEST(PathCrossings, AMoveThatDipsBelowTheFloorBetweenItsLinesIsFoundWithItsWay) {
    const JointTable floor = arm("link base 300\nfloor 140\n");
    PathCrossings c;
    c.update({kLowFront, kFolded, kUp}, floor);
    ASSERT_EQ(c.curves().size(), 3u);
    EXPECT_TRUE(c.curves()[0].empty());
    ASSERT_EQ(c.curves()[1].size(), static_cast<std::size_t>(kCrossingCurvePoints + 1));
    EXPECT_LT(lowest(c.curves()[1]), 140.0);
    EXPECT_TRUE(c.curves()[2].empty());

    // a move whose ends stay keeps its way; one whose ends change is checked anew
    const Vec3 first = c.curves()[1].front();
    c.update({kLowFront, kFolded, kLowFront}, floor);
    ASSERT_EQ(c.curves().size(), 3u);
    EXPECT_EQ(c.curves()[1].front(), first);
    EXPECT_FALSE(c.curves()[2].empty()) << "the same way back dips the same";
    c.update({kLowFront, kUp}, floor);
    EXPECT_TRUE(c.curves()[1].empty());

    c.update({kLowFront, kFolded, kUp}, arm("link base 300\nfloor 100\n"));
    for (const auto& curve : c.curves()) EXPECT_TRUE(curve.empty());
    c.update({kUp, kLowFront}, arm("floor 300\n"));
    EXPECT_EQ(c.curves()[0].size(), 1u) << "the first line stands with its elbow under the floor";
}

SequencePath dipping_path() {
    SequencePath p;
    p.shown = true;
    p.current = 0;
    p.lines = {kLowFront, kFolded, kUp};
    return p;
}

int red_pixels(const Canvas& c) {
    int n = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t p = c.at(x, y);
            const int r = static_cast<int>(p >> 16 & 0xff), g = static_cast<int>(p >> 8 & 0xff),
                      b = static_cast<int>(p & 0xff);
            n += r > 200 && g < 80 && b < 80;
        }
    return n;
}

TEST(PathCrossings, TheArmViewDrawsACrossingMoveRed) {
    for (const char* lines : {"link base 300\nfloor 140\n", "link base 300\nfloor 100\n"}) {
        SCOPED_TRACE(lines);
        SimulatedCard card;
        ArmViewModel model(card, arm(lines), &dipping_path);
        model.advance(0);
        const int red = red_pixels(model.draw());
        if (std::string(lines).find("140") != std::string::npos)
            EXPECT_GT(red, 50);
        else
            EXPECT_EQ(red, 0);
    }
}

}  // namespace
}  // namespace armpanel
