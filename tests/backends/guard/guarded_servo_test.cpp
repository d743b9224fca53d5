// The guard in front of a servo controller, either protocol: the targets that reach the servos
// never take the arm across a wall, whatever poses the program sends.
#include <gtest/gtest.h>

#include <random>

#include "backends/guard/guarded_card.h"
#include "tests/backends/servocard/servo_rig.h"
#include "tests/support/manual_host.h"

namespace armpanel {
namespace {

TEST(GuardedServoCard, NoTargetThatReachesTheServosCrossesAWall) {
    JointTable table = default_joint_table();
    ASSERT_EQ(apply_joint_lines("floor 150\nbox -250 250 -250 250 0 450\nlimit elbow -70 70\n", "arm.txt", table, nullptr), 0);
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(p == ServoProtocol::maestro ? "binary protocol" : "ASCII protocol");
        ManualHost host;
        set_host(&host);
        const ServoMap map = instant_map();
        Rig rig(p, map, host);
        ASSERT_TRUE(rig.started);
        std::vector<std::string> said;
        GuardedCard guard(rig.card, table, &rig.card, [&](const std::string& s) { said.push_back(s); });
        set_card(&guard);
        std::mt19937 rng(7);
        pos ret{};
        for (int a = 0; a < kAxes; ++a) ret.a[a] = 128;
        for (int pass = 0; pass < 300; ++pass) {
            host.now += 54'000;
            // each pass one or two axes jogged, now and then a whole new pose
            if (rng() % 10 == 0) {
                for (int a = 0; a < kAxes; ++a) ret.a[a] = static_cast<unsigned char>(rng() % 256);
            } else {
                for (int n = 0; n < 2; ++n) {
                    const int a = static_cast<int>(rng() % kAxes);
                    ret.a[a] = static_cast<unsigned char>(std::clamp(int(ret.a[a]) + int(rng() % 41) - 20, 0, 255));
                }
            }
            ret.Send();
            card_tick(host.now);
            double pose[kAxes];
            for (int a = 0; a < kAxes; ++a) {
                const AxisMap& m = map.axes[a];
                const double us = rig.emulator->target_qus(m.channel) / 4.0;
                pose[a] = (us - m.low_us) * 255.0 / (m.high_us - m.low_us);
            }
            ArmLimit crossed;
            ASSERT_FALSE(first_crossing(pose, table, crossed)) << "pass " << pass << ": " << crossing_text(crossed);
        }
        EXPECT_GT(said.size(), 5u) << "the walls were met";
        set_card(nullptr);
        set_host(nullptr);
    }
}

}  // namespace
}  // namespace armpanel
