/*
 * Runs scripts two ways: in the test process through replay(), with a small function standing in
 * for the program and the errors caught as text, and as the built armpanel-replay started through
 * the shell. Between them the tests check the exit status, the card log and the message. Refused
 * input gives 2 before the program starts, a log that cannot be written gives 1, and otherwise the
 * status is the program's own, or 0 when the script runs out first. In-process runs share the
 * keyboard, the installed card and the file_write hook.
 */
#include "backends/headless/replay.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "apps/program_sequence/program_sequence.h"
#include "platform/card.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/file_save.h"
#include "platform/keyboard.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

std::string temp_file(const std::string& name, const std::string& text) {
    std::string path = temp_path(name);
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before a replay opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A file that is missing or cannot be opened reads as an empty string, so a caller that must tell
// the two apart checks for that itself.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stand-ins for the program: a loop that drives the card, one that ends on a key, one that returns.
int card_loop() {
    // The loop has no way out of its own: the run can end only from inside one of the calls it
    // makes.
    for (;;) {
        delay(1);
        pokeb(0xD000, 0xE0, static_cast<char>(0x80));
        delay(1);
        peekb(0xD000, 0x11);
        kbhit();
    }
}
int exit_on_key() {
    int c = getch();
    // The tests read 7 or 1 afterwards in the same process, so this exit has to end the run and
    // not the test program.
    exit(c == 'q' ? 7 : 1);
}
int returns_three() { return 3; }

struct Outcome {
    int status;
    std::string err;
};

// A run of `script`, its card accesses logged to `log` unless that is empty.
Outcome replay(const std::string& script, const std::string& log, int (*program)()) {
    // Several replays run in one process, so the keyboard is cleared before each one starts.
    keyboard_reset();
    std::FILE* err = std::tmpfile();
    int status = run_replay(script.c_str(), log.empty() ? nullptr : log.c_str(), program, &program_sequence, err);
    // The same stream was written by the run and is now read, which needs a reposition in between.
    std::rewind(err);
    std::string text;
    // c is an int so that a byte 0xFF in the text is not taken for EOF.
    for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
    std::fclose(err);
    return {status, text};
}

TEST(Replay, EndsWithTheScriptAndLogsEveryCardAccess) {
    std::string script = temp_file("replay_ok.txt", "wait 0.003\n");
    // The second pass is logged at 3.100 and not 3.000, as 0.1 ms goes by between the first read
    // and the next pass's delay.
    std::string log = temp_path("replay_ok.log");
    Outcome r = replay(script, log, card_loop);
    EXPECT_EQ(r.status, 0) << r.err;
    // the wait starts at the first delay (1 ms) and ends at 4 ms; the next delay ends the run
    EXPECT_EQ(read_all(log),
              "1.000 W D000:00E0 80\n2.000 R D000:0011 80\n"
              "3.100 W D000:00E0 80\n4.100 R D000:0011 80\n");
    EXPECT_EQ(card(), nullptr) << "the card is uninstalled after the run";
    std::remove(log.c_str());
}

TEST(Replay, EndsWithTheProgramsOwnStatus) {
    EXPECT_EQ(replay(temp_file("replay_q.txt", "key q\n"), "", exit_on_key).status, 7);
    EXPECT_EQ(replay(temp_file("replay_a.txt", "key a\n"), "", exit_on_key).status, 1);
    // The last program returns 3 while the script still has its one second wait to do: the
    // program's end counts, not the script's.
    EXPECT_EQ(replay(temp_file("replay_r.txt", "wait 1\n"), "", returns_three).status, 3);
}

TEST(Replay, RefusesBadInputBeforeTheProgramStarts) {
    // Static, so that the lambda can set it without a capture: one with a capture would not
    // convert to the plain function pointer replay() takes.
    static bool started;
    auto program = [] { started = true; return 0; };
    struct Case {
        std::string script, log;
        std::string message;
    };
    // The bad command is the fourth line, with the blank line and the comment counted.
    std::string bad = temp_file("replay_bad.txt", "key a\n\n# fine so far\njump 3\n");
    std::string good = temp_file("replay_good.txt", "wait 1\n");
    // The log names cover a folder that does not exist, control characters that must come out as
    // \x1b and \x07 in the message, a device, and the script itself, which the log would
    // overwrite.
    const Case cases[] = {
        {bad, "", "replay_bad.txt:4: unknown command 'jump'"},
        {temp_path("no-such-script.txt"), "", "cannot read"},
        {good, "/nonexistent-folder/x.log", "cannot create /nonexistent-folder/x.log: No such file or directory"},
        {good, "/nonexistent-folder/\x1b]0;x\a.log", "cannot create /nonexistent-folder/\\x1b]0;x\\x07.log:"},
        {good, "/dev/full", "cannot create /dev/full: a device, not replaced"},
        {good, good, "cannot create " + good + ": read by this command, not replaced"},
    };
    for (const Case& c : cases) {
        started = false;
        Outcome r = replay(c.script, c.log, program);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(started) << c.message;
    }
}

TEST(Replay, ACardLogThatCannotBeWrittenSaysWhyAndKeepsTheOldOne) {
    const std::string script = temp_file("replay_full.txt", "wait 0.003\n");
    const std::string log = temp_file("replay_full.log", "the last run's log\n");
    const FileWriter writer = file_write;
    file_write = [](int, const void*, std::size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    const Outcome r = replay(script, log, card_loop);
    // Put back straight after the run, as the hook is global and later tests in this process write
    // through it.
    file_write = writer;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "armpanel-replay: cannot write " + log + ": No space left on device\n");
    EXPECT_EQ(read_all(log), "the last run's log\n");
    std::remove(log.c_str());
}

TEST(ReplayProcess, ReportsABadScriptLineWithStatusTwo) {
    std::string script = temp_file("replay_process.txt", "wait 1\nspeed quick\n");
    std::string err = temp_path("replay_process.err");
    std::string status = temp_path("replay_process.status");
    // The shell writes the replay's status to a file, and the echo makes the shell itself end with
    // 0, so the check below covers only the shell.
    std::string command = "'" ARMPANEL_BINARY_DIR "/armpanel-replay' '" + script + "' 2>'" + err +
                          "'; echo $? >'" + status + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_all(status), "2\n");
    EXPECT_NE(read_all(err).find("replay_process.txt:2:"), std::string::npos) << read_all(err);
}

// The card accesses of a session through both screens, and their times, stay exactly as kept.
TEST(ReplayProcess, CardLogOfASessionIsAsKept) {
    const std::string golden = ARMPANEL_SOURCE_DIR "/tests/golden/";
    const std::string actual = ARMPANEL_BINARY_DIR "/golden-actual/replay_session.log";
    std::string command = "cd '" ARMPANEL_BINARY_DIR "' && mkdir -p golden-actual && ./armpanel-replay --card-log '" + actual + "' '" + golden +
                          "replay_session.txt' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string expected = read_all(golden + "replay_session.log");
    // A golden log that cannot be read gives an empty string, which would match an actual log that
    // is missing too.
    ASSERT_FALSE(expected.empty());
    // Compared as a bool so that a mismatch names the file and does not print both logs whole; the
    // actual log is then left in place to be compared.
    EXPECT_TRUE(read_all(actual) == expected) << "the card log differs: compare " << actual;
    if (read_all(actual) == expected) std::remove(actual.c_str());
}

}  // namespace
}  // namespace armpanel
