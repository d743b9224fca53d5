// The teaching device driving the program as a user would, in the replay: F3 hands the arm to
// the simulator, whose channels the sliders and the gamepad set; the edit screen's path.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <memory>

#include <gtest/gtest.h>

#include "backends/armview/arm_view_model.h"
#include "apps/program_sequence/program_sequence.h"
#include "backends/headless/replay.h"
#include "core/core.h"
#include "state/state.h"
#include "tests/support/program_state.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

class TeachReplay : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        flags_at_load();
        view_ = std::make_unique<ArmViewModel>(card(), default_joint_table(), &program_sequence);
        attach_arm_view(view_.get());
    }
    // Time of the first write of `value` to axis output `axis`, or -1.
    std::int64_t first_output(int axis, int value) const {
        for (const CardAccess& a : card_log())
            if (a.op == 'W' && a.offset == kCardOutputs + static_cast<unsigned>(axis) && a.value == value) return a.time_us;
        return -1;
    }
    std::int64_t last_output_value(int axis) const {
        int v = -1;
        for (const CardAccess& a : card_log())
            if (a.op == 'W' && a.offset == kCardOutputs + static_cast<unsigned>(axis)) v = a.value;
        return v;
    }

    std::unique_ptr<ArmViewModel> view_;  // on the fixture's card, made in SetUp
};

TEST_F(TeachReplay, F3DrivesTheArmFromTheSlidersWithinOnePass) {
    script("wait 1\nkey F3\nwait 0.5\nteach 0 200\nwait 0.5\nteach centre\nwait 0.5\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    const std::int64_t sent = first_output(0, 200);
    ASSERT_GT(sent, 0) << "the slider's value never reached the arm";
    // the slider moved at 1.6 s (+0.1 s after the key); one pass of the control screen is about 60 ms
    EXPECT_GT(sent, 1'600'000);
    EXPECT_LT(sent, 1'600'000 + 2 * 60'000);
    EXPECT_EQ(last_output_value(0), 128) << "Centre";
    EXPECT_EQ(CON, 2);
}

TEST_F(TeachReplay, TheGamepadMovesTheArmAndItHoldsWhenLetGo) {
    script("wait 1\nkey F3\npad lefty -1 0.5\nwait 1\npad righttrigger 0.5 1\nwait 1\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    // full up for 0.5 s at 128 units/s: 64 units; the trigger half way (16384 of 32767) is
    // (16384 - 4000) / (32767 - 4000) beyond its dead zone: 55 units in 1 s
    EXPECT_EQ(last_output_value(1), 192);
    EXPECT_EQ(card().feedback(1), 192);
    EXPECT_EQ(last_output_value(5), 128 + 55);
    EXPECT_EQ(view_->teach().channel(5), 128 + 55);
}

TEST_F(TeachReplay, TaughtPosesShowAsThePathOnTheEditScreen) {
    // F5: record the simulator's pose; Enter records a line; F8 opens the edit screen
    script("wait 1\nkey F5\nteach 0 60\nwait 0.3\nkey Enter\nteach 1 220\nwait 0.3\nkey Enter\n"
           "teach 2 30\nwait 0.3\nkey Enter\nkey F8\nwait 0.5\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    const SequencePath path = program_sequence();
    EXPECT_TRUE(path.shown);
    ASSERT_EQ(path.lines.size(), 3u);
    using Line = std::array<std::uint8_t, kArmAxes>;
    EXPECT_EQ(path.lines[0], (Line{60, 128, 128, 128, 128, 128}));
    EXPECT_EQ(path.lines[1], (Line{60, 220, 128, 128, 128, 128}));
    EXPECT_EQ(path.lines[2], (Line{60, 220, 30, 128, 128, 128}));
    EXPECT_EQ(path.current, lis);
}

TEST(TeachReplayRunner, SliderDrivesTheArmInTheCardLogAndArmshotPhotographsIt) {
    const std::string script = temp_path("teach_script.txt"), log = temp_path("teach.log"),
                      shot = temp_path("teach_arm.png");
    std::ofstream(script) << "wait 1\nkey F3\nteach 0 200\nwait 1.5\narmshot " << shot << "\n";
    flags_at_load();
    const char* argv[] = {"armpanel-replay", "--card-log", log.c_str(), script.c_str()};
    EXPECT_EQ(run_replay(4, argv, &main, &program_sequence, stderr), 0);
    std::ifstream in(log);
    std::string line, last_base_write;
    while (std::getline(in, line))
        if (line.find(" W D000:00E0 ") != std::string::npos) last_base_write = line;
    EXPECT_EQ(last_base_write.substr(last_base_write.size() - 3), " C8") << last_base_write;
    RgbImage picture;
    ASSERT_TRUE(read_png(shot, picture));
    EXPECT_EQ(picture.width, kArmWindowWidth);
    EXPECT_EQ(picture.height, kArmWindowHeight);
    for (const std::string& f : {script, log, shot}) std::remove(f.c_str());
}

}  // namespace
}  // namespace armpanel
