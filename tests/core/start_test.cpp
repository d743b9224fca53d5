// Start-up and Reset.
#include <gtest/gtest.h>

#include "platform/mouse.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

// Covers two entry points: Reset, called directly after its globals have been filled with other
// values, and main, run under a short input script until that script ends. The first test fakes
// the card's readings and checks what is copied into the poses for each value of CON; the second
// captures standard output and watches the loop exchange poses.
class StartTest : public CoreTest {};

TEST_F(StartTest, ResetFollowsTheArmInClosedLoopElseCentres) {
    const std::uint8_t arm[kCardAxes] = {10, 20, 30, 40, 50, 60};
    const std::uint8_t simulator[kCardAxes] = {1, 2, 3, 4, 5, 6};
    card().set_speed(0);
    card().set_arm(arm);
    card().set_simulator(simulator);
    for (int con : {0, 1, 2}) {
        SCOPED_TRACE(con);
        CON = con;
        inc = 9;
        tim = nli = aut = lis = pin = 3;
        t1 = t2 = 77;
        std::strcpy(NomeS, "X");
        rec[0].a[0] = 99;
        pan.t = 4;
        Reset();
        EXPECT_EQ(inc, 5);
        EXPECT_EQ(tim + nli + aut + lis + pin, 0);
        EXPECT_EQ(t1 + t2, 0);
        EXPECT_STREQ(NomeS, "Duvevo1");
        EXPECT_EQ(rec[0].a[0], 99) << "lines are not erased";
        EXPECT_EQ(CON, con);
        for (int i = 0; i < kAxes; ++i) {
            // With CON at 1 the panel pose starts from the arm's own reading, so axis 0 gets 10;
            // otherwise it gets the centre, 128.
            EXPECT_EQ(pan.a[i], con == 1 ? arm[i] : 128);
            EXPECT_EQ(tem.a[i], pan.a[i]);
            EXPECT_EQ(sim.a[i], simulator[i]);
            EXPECT_EQ(ret.a[i], arm[i]);
        }
        if (con != 1) {
            EXPECT_EQ(pan.t, 0);
        }
    }
}

TEST_F(StartTest, StartUpWarnsOnlyWithoutAMouseAndEntersTheControlLoop) {
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        mouse_reset();
        mouse_set_installed(installed);
        CON = MOD = 0;
        PLA = kPlayStopped;
        inc = 0;
        script("wait 0.3\n");
        clear_card_log();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(run_until_script_ends([] { main(); }));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, installed ? "" : "Mouse not found!");
        EXPECT_EQ(inc, 5) << "reset at start";
        EXPECT_TRUE(graphics_active());
        // A pass waits at least 1 ms before each of its 54 card accesses, so 0.3 s holds at most
        // five whole passes.
        EXPECT_GE(Sent().size(), 4u) << "the loop exchanges poses";
    }
}

}  // namespace
}  // namespace armpanel
