// The teaching device driving the program as a user would, in the replay: F3 hands the arm to
// the simulator, whose channels the sliders and the gamepad set; the edit screen's path.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>

#include <gtest/gtest.h>

#include "armview/arm_view_model.h"
#include "apps/program_sequence/program_sequence.h"
#include "geometry/inverse_kinematics.h"
#include "backends/headless/replay.h"
#include "core/core.h"
#include "state/state.h"
#include "tests/support/program_state.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/scratch_folder.h"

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
    using Line = std::array<std::uint8_t, kAxes>;
    EXPECT_EQ(path.lines[0], (Line{60, 128, 128, 128, 128, 128}));
    EXPECT_EQ(path.lines[1], (Line{60, 220, 128, 128, 128, 128}));
    EXPECT_EQ(path.lines[2], (Line{60, 220, 30, 128, 128, 128}));
    EXPECT_EQ(path.current, lis);
}

TEST_F(TeachReplay, ATipLineSetsTheJointsForThePointAndF3PutsTheArmOnThem) {
    script("wait 1\ntip 190 30 150 -30\nkey F3\nwait 0.5\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    const TipSolution s = solve_tip({{190, 30, 150}, -30}, default_joint_table());
    ASSERT_TRUE(s.ok());
    for (int i = 0; i < kAxes; ++i) EXPECT_EQ(last_output_value(i), std::lround(s.axes[i])) << "axis " << i;
    const TipGoal taught = view_->teach().tip();
    EXPECT_LT(length(taught.tip - Vec3{190, 30, 150}), 1e-6);
}

TEST_F(TeachReplay, ATipLineOutOfReachStopsWhereADragWould) {
    script("wait 1\ntip 190 30 150 -30\ntip 600 30 150\nwait 0.1\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    const TipGoal taught = view_->teach().tip();
    EXPECT_TRUE(solve_tip(taught, default_joint_table()).ok());
    EXPECT_NEAR(taught.tip.y, 30, 1e-6) << "on the way there";
    EXPECT_NEAR(taught.tip.z, 150, 1e-6);
    EXPECT_GT(taught.tip.x, 200);
}

TEST_F(TeachReplay, ATipLineWithoutAPitchLetsTheHeldOneGoWhereItCannotBeKept) {
    struct Case {
        const char* line;
        bool there;        // the tip reaches the point
        const char* note;  // the caption's note
    };
    const Case cases[] = {
        {"tip 150 0 150", true, "pitch 88.0 cannot be kept here: "},
        {"tip 150 0 150 88", false, "out of reach: "},  // a pitch given is held
    };
    for (const Case& c : cases) {
        // from the centre pose (straight up) a point at a steep pitch, then one it cannot reach
        script(std::string("wait 1\nteach centre\nwait 0.1\ntip 40 0 370 88\n") + c.line + "\nwait 0.1\n");
        EXPECT_TRUE(run_until_script_ends([] { main(); }));
        const TipGoal taught = view_->teach().tip();
        EXPECT_TRUE(solve_tip(taught, default_joint_table()).ok()) << c.line;
        EXPECT_EQ(length(taught.tip - Vec3{150, 0, 150}) < 1e-6, c.there) << c.line;
        EXPECT_EQ(std::fabs(taught.pitch_deg - 88) < 1e-6, !c.there) << c.line << ": pitch " << taught.pitch_deg;
        EXPECT_EQ(view_->view().tip_mark().note.rfind(c.note, 0), 0u) << c.line << ": " << view_->view().tip_mark().note;
    }
}

// On the edit screen the card is written once a line and not read between: the simulated arm
// still travels on the clock, so two pictures of one line's dwell differ and the solid arm is
// on its way to the ghost.
TEST_F(TeachReplay, PlaybackShowsTheArmTravellingThroughALinesDwell) {
    const std::string early = temp_path("dwell_early.png"), late = temp_path("dwell_late.png");
    script("wait 1\nkey F5\nteach 0 40\nteach 1 200\nwait 0.3\nkey Enter\nteach 0 220\nteach 2 200\n"
           "wait 0.3\nkey Enter\nkey F8\nwait 0.5\nkey F1\nwait 0.5\narmshot " + early + "\nwait 0.3\narmshot " +
           late + "\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    const std::int64_t early_us = now_us() - 300'000;  // the script ends at the second picture
    // each line is held 0.5 s: one playback send just before the first picture, none after it
    std::int64_t last_send = -1;
    int sends_between = 0;
    for (const CardAccess& a : card_log()) {
        if (a.op != 'W' || a.offset != kCardOutputs) continue;
        if (a.time_us <= early_us) last_send = a.time_us;
        if (a.time_us > early_us) ++sends_between;
    }
    EXPECT_GT(last_send, early_us - 200'000) << "the playback sent its line just before the first picture";
    EXPECT_EQ(sends_between, 0) << "both pictures lie in one line's dwell";
    RgbImage a, b;
    ASSERT_TRUE(read_png(early, a));
    ASSERT_TRUE(read_png(late, b));
    EXPECT_NE(a.pixels, b.pixels) << "the arm stood still through the dwell";
    // by the end of the dwell the arm is nearer the line's pose than it was
    const double base = card().position(0);
    EXPECT_GT(base, 40.0);
    EXPECT_LT(base, 220.0) << "still on its way: 180 units at 100 a second";
    for (const std::string& f : {early, late}) std::remove(f.c_str());
}

TEST(TeachReplayRunner, SliderDrivesTheArmInTheCardLogAndArmshotPhotographsIt) {
    const std::string script = temp_path("teach_script.txt"), log = temp_path("teach.log"),
                      shot = temp_path("teach_arm.png");
    std::ofstream(script) << "wait 1\nkey F3\nteach 0 200\nwait 1.5\narmshot " << shot << "\n";
    flags_at_load();
    EXPECT_EQ(run_replay(script.c_str(), log.c_str(), &main, &program_sequence, stderr), 0);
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

TEST(TeachReplayRunner, TheDocumentedPictureOfTeachingInSpaceIsWhatItsScriptMakes) {
    int status;
    RgbImage picture;
    bool read;
    {
        const InScratchFolder scratch("space_picture");
        std::filesystem::create_directories("docs");
        const std::string script = std::string(ARMPANEL_SOURCE_DIR) + "/docs/space.txt";
        flags_at_load();
        status = run_replay(script.c_str(), nullptr, &main, &program_sequence, stderr);
        read = read_png("docs/space.png", picture);
    }
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(read);
    expect_image_matches(std::string(ARMPANEL_SOURCE_DIR) + "/docs", "space", picture);
}

}  // namespace
}  // namespace armpanel
