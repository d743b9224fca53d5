// The sequence tool's account of a servo arm against the arm itself: the program playing the
// sequence on the edit screen over an emulated controller, and servo.txt's least move time as the
// card, the simulated arm's preview and the check each keep it.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/servocard/servo_card.h"
#include "backends/servocard/servo_preview.h"
#include "backends/simcard/simulated_card.h"
#include "core/actions.h"
#include "tests/core/core_fixture.h"
#include "tests/support/servo_emulators.h"
#include "tools/seq/seq_servo.h"

namespace armpanel {
namespace {

std::string name_of(ServoProtocol p) { return std::string(servo_dialect(p).name); }

// An emulated controller with every servo driven from power-on at `stand`, and the card over it.
struct Arm {
    Arm(ServoProtocol protocol, const ServoMap& map, const pos& stand, std::function<std::int64_t()> now)
        : emulator(make_emulator(protocol)), link(*emulator, std::move(now)),
          card(protocol, map, link, "/dev/ttyTEST", [](const std::string&) {}) {
        emulator->set_baud(map.baud);
        for (int a = 0; a < kAxes; ++a) emulator->power_on(map.axes[a].channel, pulse_for(map.axes[a], stand.a[a]) / kQuartersPerUs);
        std::string error;
        started = card.start(error, link.now_us());
    }
    // When the last of these axes reached its target, its motion stepped up to now_us.
    std::int64_t last_arrival(const ServoMap& map, std::initializer_list<int> axes, std::int64_t now_us) {
        std::int64_t last = -1;
        for (int a : axes) {
            emulator->position_qus(map.axes[a].channel, now_us);
            last = std::max(last, emulator->reached_us(map.axes[a].channel));
        }
        return last;
    }
    std::unique_ptr<ControllerEmulator> emulator;
    EmulatorLink link;
    ServoCard card;
    bool started = false;
};

class ServoTiming : public CoreTest {};

// check --servo against the program playing the same lines on the edit screen: when the arm
// reaches the last line, from the start of playback; its servos arriving together there.
TEST_F(ServoTiming, TheCheckPredictsWhenTheEmulatedArmReachesTheLastLine) {
    struct Case {
        ServoProtocol p;
        const char* file;
        int lines;
        unsigned char t;
        double within;  // of the prediction
    };
    const Case cases[] = {
        {ServoProtocol::maestro, "", 12, 0, 0.03},
        {ServoProtocol::ssc32, "baud 115200\n", 12, 0, 0.03},
        {ServoProtocol::maestro, "axis 0 speed 1000\naxis 1 speed 200\n", 12, 0, 0.03},  // cut short: each line starts on the way
        {ServoProtocol::maestro, "axis 0 speed 200\naxis 1 speed 300 accel 1000\n", 5, 3, 0.01},
        {ServoProtocol::ssc32, "baud 115200\naxis 0 speed 200\n", 5, 3, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.p)) + " " + c.file + std::to_string(c.lines) + " lines of " + std::to_string(c.t));
        const ServoMapRead map = parse_servo_map(c.file, c.p);
        ASSERT_TRUE(map.ok()) << map.errors[0];
        std::vector<pos> poses;
        for (int i = 0; i < c.lines; ++i)
            poses.push_back(pos{{static_cast<unsigned char>(i % 2 ? 200 : 60), static_cast<unsigned char>(100 + (i % 3) * 40),
                                 128, 128, 128, 128},
                                c.t});
        state_at_start();
        Arm arm(c.p, map.map, poses[0], [this] { return now_us(); });
        ASSERT_TRUE(arm.started);
        set_card(&arm.card);
        for (int i = 0; i < c.lines; ++i) rec[i] = poses[static_cast<std::size_t>(i)];
        nli = c.lines;
        MOD = 1;  // the edit screen: nothing but the lines goes to the card
        advance_ms(37);  // playback starts part way into a tick
        const std::int64_t start = now_us();
        Azione(kActPlayOnce);
        const ServoRun run = servo_run(poses, map.map, c.p);
        script("wait " + std::to_string(static_cast<int>(run.dwells_s) + 2) + "\n");
        run_until_script_ends([] { for (;;) MainLoopPass(); });
        EXPECT_EQ(PLA, 2);  // played to its end
        const double reached_s = static_cast<double>(arm.last_arrival(map.map, {0, 1}, now_us()) - start) / 1e6;
        EXPECT_NEAR(reached_s, run.settled_s, c.within * run.settled_s);
        // and the last line's two servos got there together, the program never calling the card after it
        const std::int64_t first = std::min(arm.last_arrival(map.map, {0}, now_us()), arm.last_arrival(map.map, {1}, now_us()));
        EXPECT_LE(arm.last_arrival(map.map, {0, 1}, now_us()) - first, kPulseFrameUs);
        set_card(&card());
    }
}

// servo.txt's move_ms makes a small move last that long on the servo card (both controllers),
// on the simulated arm that previews it, and in the check.
TEST_F(ServoTiming, MoveMsHoldsOnTheCardInThePreviewAndInTheCheck) {
    const std::string file = "move_ms 2000\n";
    const pos from{{128, 128, 128, 128, 128, 128}, 0}, to{{148, 128, 128, 128, 128, 128}, 3};  // 78 us
    for (ServoProtocol p : kAllServoProtocols) {
        SCOPED_TRACE(name_of(p));
        const ServoMapRead map = parse_servo_map(std::string(servo_dialect(p).bauds.empty() ? "" : "baud 115200\n") + file, p);  // no rate to look for
        ASSERT_TRUE(map.ok());
        Arm arm(p, map.map, from, [this] { return now_us(); });
        ASSERT_TRUE(arm.started);
        set_card(&arm.card);
        advance_ms(100);
        pos(to).Send();
        const std::int64_t start = now_us();
        for (int ms = 0; ms < 3000; ++ms) {
            advance_ms(1);
            arm.card.tick(now_us());
        }
        EXPECT_NEAR(static_cast<double>(arm.last_arrival(map.map, {0}, now_us()) - start) / 1e6, 2.0, 0.02) << "the card";
        set_card(&card());
        EXPECT_NEAR(servo_run({from, to}, map.map, p).lines[1].move_s, 2.0, 1e-3) << "the check";
    }
    const std::string path = temp_path("servo.txt");
    std::ofstream(path) << file;
    ServoPreview preview;
    bool found = false;
    std::string error;
    ASSERT_TRUE(preview_settings(path, preview, found, error)) << error;
    SimulatedCard sim;
    for (int a = 0; a < kAxes; ++a) sim.set_axis_limit(a, preview.limits[a]);
    sim.set_move_ms(preview.move_ms);
    std::int64_t t = 0;
    for (int a = 0; a < kCardAxes; ++a) sim.write(kCardSegment, kCardOutputs + static_cast<unsigned>(a), to.a[a], t);
    while (sim.position(0) < to.a[0] && t < 5'000'000) sim.advance(t += 1000);
    EXPECT_NEAR(static_cast<double>(t) / 1e6, 2.0, 0.002) << "the preview";
}

}  // namespace
}  // namespace armpanel
