// The card keeps watch of its own on screens where the program asks nothing: the error register
// and the servos' positions, within a small share of the line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_host.h"
#include "tests/backends/servocard/servo_rig.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

class ServoWatchTest : public CoreTest {
protected:
    void run(const std::string& text) {
        script(text);
        run_until_script_ends([] { for (;;) MainLoopPass(); });
    }
};

// The edit screen reads nothing of the card; the watch still finds an error within a second,
// at no more than 16 bytes a second both ways while nothing moves.
TEST_F(ServoWatchTest, TheEditScreenIsWatchedWithinASmallShareOfTheLine) {
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(servo_dialect(p).name);
        Rig rig(p, instant_map(), host());
        run("key F8\nwait 1\n");
        ASSERT_EQ(MOD, 1);
        const std::size_t sent = rig.emulator->received().size(), answered = rig.link.answered_bytes();
        const std::int64_t from = now_us();
        run("wait 12\n");
        const double seconds = static_cast<double>(now_us() - from) / 1e6;
        const double rate = static_cast<double>(rig.emulator->received().size() - sent + rig.link.answered_bytes() - answered) / seconds;
        EXPECT_LE(rate, 16.0);
        EXPECT_GT(rate, 0.0) << "the watch asks something";
        if (p != ServoProtocol::maestro) continue;
        rig.maestro().raise_error(MaestroEmulator::kProtocolError);
        const std::size_t said = rig.reports.size();
        run("wait 1\n");
        ASSERT_GT(rig.reports.size(), said) << "named within a second";
        EXPECT_EQ(rig.reports[said], "the servo controller on /dev/ttyTEST reports a serial protocol error");
    }
}

// A port lost on the edit screen is tried again there, and the controller found again.
TEST_F(ServoWatchTest, ALostPortComesBackOnTheEditScreen) {
    Rig rig(ServoProtocol::maestro, instant_map(), host());
    run("key F8\nwait 0.5\n");
    rig.link.unplug();
    run("wait 2\n");
    ASSERT_FALSE(rig.card.answering());
    rig.link.plug_in();
    run("wait 1.5\n");
    EXPECT_TRUE(rig.card.answering());
    ASSERT_FALSE(rig.reports.empty());
    EXPECT_EQ(rig.reports.back(), "the servo controller on /dev/ttyTEST answers again");
}

}  // namespace
}  // namespace armpanel
