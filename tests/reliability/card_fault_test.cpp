// The simulated card's feedback faults, switched by script lines, and how the program meets them:
// closed-loop jogs stop short of a frozen arm; nothing else changes.
#include <string>

#include <gtest/gtest.h>

#include "backends/headless/script.h"
#include "core/core.h"
#include "state/state.h"
#include "tests/support/program_state.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

TEST(CardFaultLines, ParseIntoFaultSteps) {
    struct Case {
        const char* line;
        CardFault fault;
        int noise;
    };
    const Case good[] = {
        {"fault frozen", CardFault::frozen, 0},
        {"fault noise 3", CardFault::noise, 3},
        {"fault noise 0", CardFault::noise, 0},
        {"fault noise 255", CardFault::noise, 255},
        {"  fault   off  ", CardFault::none, 0},
    };
    for (const Case& c : good) {
        const ScriptParse p = parse_script(c.line);
        ASSERT_TRUE(p.ok()) << c.line << ": " << p.error;
        ASSERT_EQ(p.steps.size(), 1u) << c.line;
        EXPECT_EQ(p.steps[0].kind, StepKind::fault) << c.line;
        EXPECT_EQ(p.steps[0].fault, c.fault) << c.line;
        EXPECT_EQ(p.steps[0].noise, c.noise) << c.line;
    }
    for (const char* bad : {"fault", "fault noise", "fault noise -1", "fault noise 256", "fault noise 2.5",
                            "fault frozen 3", "fault off now", "fault melted"}) {
        const ScriptParse p = parse_script(std::string("wait 1\n") + bad);
        EXPECT_EQ(p.error_line, 2) << bad;
        EXPECT_EQ(p.error, "usage: fault frozen|noise N|off") << bad;
        EXPECT_TRUE(p.steps.empty()) << bad;
    }
}

class CardFaults : public HeadlessTest {};

TEST_F(CardFaults, ClosedLoopJogsStopShortOfAFrozenArmOnly) {
    // ten jogs of axis 0 up by the step of 5, from the centre
    std::string jogs;
    for (int i = 0; i < 10; ++i) jogs += "key 0\n";
    struct Case {
        const char* what;
        const char* control;  // F1 open loop, F2 closed loop
        const char* fault;
        int pan;              // where the commanded pose ends
        int feedback;         // where the arm ends
    };
    const Case cases[] = {
        {"sound arm, closed loop", "F2", "", 178, 178},
        {"frozen arm, closed loop: up to step + 10 from the feedback", "F2", "fault frozen\n", 143, 128},
        {"frozen arm, open loop: not limited", "F1", "fault frozen\n", 178, 128},
        {"jittering arm, closed loop", "F2", "fault noise 3\n", 178, 178},
        {"frozen for five jogs, then sound again", "F2", "fault frozen\nkey 0 0 0 0 0\nfault off\nwait 0.5\n", 193, 193},
    };
    for (const Case& c : cases) {
        if (&c != cases) {  // a fresh card, host and program state for each case
            TearDown();
            SetUp();
        }
        flags_at_load();
        script(std::string("speed instant\nkey ") + c.control + "\n" + c.fault + jogs + "wait 0.5\n");
        EXPECT_TRUE(run_until_script_ends([] { main(); })) << c.what;
        EXPECT_EQ(pan.a[0], c.pan) << c.what;
        EXPECT_EQ(card().output(0), c.pan) << c.what;
        EXPECT_EQ(card().feedback(0), c.feedback) << c.what;
        for (int k = 1; k < kAxes; ++k) EXPECT_EQ(pan.a[k], kAxisCentre) << c.what << ", axis " << k;
    }
}

TEST_F(CardFaults, RecordingTheFeedbackTakesWhatTheFrozenArmReports) {
    flags_at_load();
    script("speed instant\nkey F6\nkey 0 0\nfault frozen\nkey 0 0\nkey Enter\nwait 0.5\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    ASSERT_EQ(nli, 1);
    EXPECT_EQ(rec[0].a[0], 138);  // frozen after two jogs; two more moved only the command
    EXPECT_EQ(pan.a[0], 148);
}

}  // namespace
}  // namespace armpanel
