// armpanel-replay's command line: what it takes, and what it refuses before the program starts.
#include "apps/replay/replay_command_line.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/program_sequence/program_sequence.h"
#include "platform/keyboard.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

struct Outcome {
    int status;
    std::string err;
};

// Set by returns_three and cleared by run, so after each run it tells whether the command line got
// as far as starting the program.
bool started;
// 3 is neither success nor the 2 of a refused command line, so seeing it shows that the program's
// own status was passed on.
int returns_three() {
    started = true;
    return 3;
}

// Keyboard and flag are reset first, so nothing from one command line carries over to the next.
// The messages go to a temporary file, which is rewound before it is read back.
Outcome run(const std::vector<std::string>& args) {
    keyboard_reset();
    started = false;
    std::vector<const char*> argv = {"armpanel-replay"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::FILE* err = std::tmpfile();
    const int status = replay_main(static_cast<int>(argv.size()), argv.data(), returns_three, &program_sequence, err);
    std::rewind(err);
    std::string text;
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
    std::fclose(err);
    return {status, text};
}

TEST(ReplayCommandLine, TakesAScriptAndACardLogEitherWayRound) {
    const std::string script = temp_path("replay_cli.txt"), log = temp_path("replay_cli.log");
    std::ofstream(script) << "wait 1\n";
    const std::vector<std::string> lines[] = {
        {script}, {"--card-log", log, script}, {script, "--card-log", log}, {"--card-log", log, "--", script}};
    for (const auto& args : lines) {
        // A log left by the row before would pass for one written by this run.
        std::remove(log.c_str());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_TRUE(started);
        // The row with the script alone has one word; the rows that ask for a log have three or
        // more.
        EXPECT_EQ(std::ifstream(log).good(), args.size() >= 3) << "a card log only when asked for";
    }
    std::remove(script.c_str());
    std::remove(log.c_str());
}

TEST(ReplayCommandLine, RefusesAnythingElseWithTheUsage) {
    const std::string good = temp_path("replay_cli_good.txt");
    std::ofstream(good) << "wait 1\n";
    // After "--" every word counts as a script, so in the row that puts --card-log there the words
    // are too many. A lone "-" is refused as well.
    const std::vector<std::string> lines[] = {
        {}, {good, good}, {"--card-log"}, {"--card-log", "a.log", "--card-log", "b.log", good}, {"--verbose", good}, {"-"},
        {"--", good, "--card-log", "a.log"}, {"--"}};
    for (const auto& args : lines) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_EQ(r.err, "usage: armpanel-replay [--card-log FILE] SCRIPT\n");
        EXPECT_FALSE(started);
    }
    std::remove(good.c_str());
}

}  // namespace
}  // namespace armpanel
