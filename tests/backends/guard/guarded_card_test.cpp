// The guard between the program and its card: an output that would cross a limit or wall reaches
// the card as the axis's last safe value, the axis named once per crossing; all else passes as it is.
#include "backends/guard/guarded_card.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/replay.h"
#include "core/core.h"
#include "apps/program_sequence/program_sequence.h"
#include "platform/card_registers.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/program_state.h"

namespace armpanel {
namespace {

// A card that keeps what it is given.
class Recorder final : public CardWindow {
public:
    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t) override {
        writes.push_back({segment, offset, value});
    }
    std::uint8_t read(unsigned, unsigned, std::int64_t) override { return 0x5A; }
    void tick(std::int64_t now_us) override { ticked_at = now_us; }
    std::int64_t tick_due_us() const override { return due_us; }
    std::int64_t ticked_at = -1, due_us = kNoTickDue;
    struct Write {
        unsigned segment, offset;
        std::uint8_t value;
    };
    std::vector<Write> writes;
};

JointTable arm(const char* lines) {
    JointTable t = default_joint_table();
    EXPECT_EQ(apply_joint_lines(lines, "arm.txt", t, nullptr), 0);
    return t;
}

// The card's own upkeep goes through the guard: its tick, and when it asks for the next one (a
// servo move's correction on the way).
TEST(GuardedCard, TheCardsTickAndWhenItIsDuePassThrough) {
    Recorder card;
    GuardedCard guard(card, default_joint_table());
    EXPECT_EQ(guard.tick_due_us(), kNoTickDue);
    card.due_us = 1'234'567;
    EXPECT_EQ(guard.tick_due_us(), 1'234'567);
    guard.tick(1'234'567);
    EXPECT_EQ(card.ticked_at, 1'234'567);
}

TEST(GuardedCard, AnOutputThatWouldCrossReachesTheCardAsItsLastSafeValueAndIsNamedOnce) {
    Recorder card;
    std::vector<std::string> said;
    GuardedCard guard(card, arm("floor 150\nlimit elbow -60 60\n"), nullptr,
                      [&](const std::string& s) { said.push_back(s); });
    auto out = [&](int axis, int value) {
        guard.write(kCardSegment, kCardOutputs + static_cast<unsigned>(axis), static_cast<std::uint8_t>(value), 0);
        return static_cast<int>(card.writes.back().value);
    };
    EXPECT_EQ(out(1, 60), 60);   // the shoulder back a way: the elbow still above the floor
    EXPECT_EQ(out(1, 0), 60) << "the elbow would go under the floor: the shoulder stays";
    EXPECT_EQ(out(0, 200), 200) << "the base goes on meanwhile";
    EXPECT_EQ(out(1, 0), 60);
    EXPECT_EQ(out(1, 5), 60) << "a crossing still under way is not named again";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "axis 1 (shoulder) held: the elbow would go below the floor at 150 mm");
    EXPECT_TRUE(guard.held().held[1]);
    EXPECT_FALSE(guard.held().held[0]);

    EXPECT_EQ(out(1, 100), 100) << "a safe value lets it go";
    EXPECT_FALSE(guard.held().any());
    EXPECT_EQ(out(2, 255), 128) << "the elbow past its soft limit";
    EXPECT_EQ(out(1, 0), 100);
    ASSERT_EQ(said.size(), 3u) << "each new crossing named";
    EXPECT_EQ(said[1], "axis 2 (elbow) held: the elbow would pass its upper limit of 60 degrees");
    EXPECT_EQ(said[2], "axis 1 (shoulder) held: the elbow would go below the floor at 150 mm");

    // other registers pass as they are, reads too
    guard.write(kCardSegment, kCardSelect, 0x30, 0);
    EXPECT_EQ(card.writes.back().offset, kCardSelect);
    EXPECT_EQ(card.writes.back().value, 0x30);
    EXPECT_EQ(guard.read(kCardSegment, kCardFeedbackValue, 0), 0x5A);
}

TEST(GuardedCard, WithoutLimitsEveryOutputPassesAsWritten) {
    Recorder card;
    GuardedCard guard(card, default_joint_table(), nullptr, [](const std::string& s) { ADD_FAILURE() << s; });
    for (int v : {0, 255, 17})
        for (unsigned a = 0; a < kCardAxes; ++a) {
            guard.write(kCardSegment, kCardOutputs + a, static_cast<std::uint8_t>(v), 0);
            EXPECT_EQ(card.writes.back().value, v);
        }
}

// What the window asks the card in force for (Ctrl+E, the released axes) reaches the card's own
// readout through the guard.
TEST(GuardedCard, TheCardsReadoutIsReachedThroughIt) {
    struct Readout final : ArmReadout {
        std::uint8_t sent_output(int axis) const override { return static_cast<std::uint8_t>(10 + axis); }
        double seen_feedback(int axis) const override { return 20.5 + axis; }
        const char* teach_source() const override { return "inputs"; }
        std::string released_text() const override { return "axis 2 released"; }
        void engage() override { ++engaged; }
        int engaged = 0;
    } readout;
    Recorder card;
    GuardedCard guard(card, default_joint_table(), &readout);
    CardWindow* in_force = &guard;
    auto* arm = dynamic_cast<ArmReadout*>(in_force);
    ASSERT_NE(arm, nullptr);
    arm->engage();
    EXPECT_EQ(readout.engaged, 1);
    EXPECT_EQ(arm->released_text(), "axis 2 released");
    EXPECT_EQ(arm->sent_output(3), 13);
    EXPECT_EQ(arm->seen_feedback(1), 21.5);
    EXPECT_STREQ(arm->teach_source(), "inputs");
    EXPECT_EQ(guard.sent(4), 14) << "the outputs it starts from are the card's";
}

// The whole program, headless on the simulated card, under random input (jogs of every axis at
// every step, the wrist pair, the teaching device's sliders and the gamepad driving the arm, tip
// points, lines recorded and played back) against random walls and limits round its start: no
// pose that reaches the card crosses one, and the walls are met.
TEST(GuardedCard, RandomInputToTheProgramNeverTakesTheCardAcrossAWall) {
    const std::filesystem::path old = std::filesystem::current_path();
    int held = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        auto pick = [&](int n) { return static_cast<int>(uniform(0, n)); };
        const std::filesystem::path dir = std::filesystem::path(temp_path("guard_random_" + std::to_string(seed)));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);

        // the arm straight up has its elbow at 220 mm, its wrist at 330, its tip at 410
        std::ostringstream walls;
        walls << "floor " << uniform(120, 210) << "\n"
              << "box " << -uniform(60, 250) << " " << uniform(60, 250) << " " << -uniform(60, 250) << " "
              << uniform(60, 250) << " 0 " << uniform(420, 500) << "\n";
        for (const char* joint : {"base", "shoulder", "elbow", "bend", "turn", "gripper"})
            if (uniform(0, 1) < 0.6) {
                const bool gripper = std::string(joint) == "gripper";
                walls << "limit " << joint << " " << (gripper ? uniform(0, 29) : -uniform(5, 60)) << " "
                      << (gripper ? uniform(31, 60) : uniform(5, 60)) << "\n";
            }
        std::ofstream("arm.txt") << walls.str();

        const char* keys[] = {"0", "1", "2", "3", "4", "5", "P", "Q", "W", "E", "R", "T", "8", "9", "I", "O", "H"};
        const char* pads[] = {"leftx", "lefty", "rightx", "righty", "dpup", "dpdown", "righttrigger"};
        std::ostringstream s;
        s << "key H H H H H\n";  // jogs of 10
        for (int step = 0; step < 160; ++step) {
            switch (pick(8)) {
                case 0: s << "key F1\n"; break;
                case 1: s << "key F3\nteach " << pick(6) << " " << pick(256) << "\nwait 0.3\n"; break;
                case 2: {
                    const int pad = pick(7);  // sticks either way, the buttons pressed, the trigger part way
                    s << "key F3\npad " << pads[pad] << " " << (pad < 4 ? uniform(-1, 1) : pad < 6 ? 1 : uniform(0, 1))
                      << " 0.4\n";
                    break;
                }
                case 3: s << "key F3\ntip " << uniform(-250, 250) << " " << uniform(-250, 250) << " " << uniform(0, 400) << "\nwait 0.3\n"; break;
                case 4: s << "key Enter\n"; break;
                default: s << "key " << keys[pick(17)] << " " << keys[pick(17)] << " " << keys[pick(17)] << "\n";
            }
        }
        s << "key F8\nkey F1\nwait 8\n";  // the lines recorded, played back
        std::ofstream("script.txt") << s.str();

        flags_at_load();
        std::FILE* err = std::tmpfile();
        const int status = run_replay("script.txt", "card.log", &main, &program_sequence, err);
        std::rewind(err);
        std::string said;
        for (int c; (c = std::fgetc(err)) != EOF;) said += static_cast<char>(c);
        std::fclose(err);
        EXPECT_EQ(status, 0) << said;
        for (std::size_t at = 0; (at = said.find(") held: ", at)) != std::string::npos; ++at) ++held;

        const JointTable table = load_joint_table("arm.txt", nullptr);
        double pose[kAxes] = {128, 128, 128, 128, 128, 128};
        std::ifstream log("card.log");
        std::string line;
        int writes = 0;
        while (std::getline(log, line)) {
            double ms = 0;
            char op = 0;
            unsigned seg = 0, off = 0, value = 0;
            if (std::sscanf(line.c_str(), "%lf %c %x:%x %x", &ms, &op, &seg, &off, &value) != 5 || op != 'W') continue;
            if (seg != kCardSegment || off < kCardOutputs || off >= kCardOutputs + kCardAxes) continue;
            pose[off - kCardOutputs] = value;
            ++writes;
            ArmLimit crossed;
            ASSERT_FALSE(first_crossing(pose, table, crossed)) << line << ": " << crossing_text(crossed) << "\n" << walls.str();
        }
        EXPECT_GT(writes, 1000);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    EXPECT_GT(held, 10) << "the walls were met";
}

}  // namespace
}  // namespace armpanel
