// armpanel-seq's writes ended at random moments, 300 kills each for `import` and `plot`: the
// output is always one whole version or the other, and what a kill left never blocks the next run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/temp_dir.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 300;
constexpr int kTimedRuns = 5;  // runs timed before the kills

std::string slurp(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

pid_t start(const std::vector<std::string>& args) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        const std::string tool = ARMPANEL_BINARY_DIR "/armpanel-seq";
        argv.push_back(const_cast<char*>(tool.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

int finish(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(".")) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// A CSV of `poses` lines, each pose from `seed`.
std::string csv(int poses, int seed) {
    std::string text = "line,ax0,ax1,ax2,ax3,ax4,ax5,time\n";
    for (int i = 0; i < poses; ++i) {
        const int v = (i * 7 + seed) % 200;
        text += std::to_string(i) + "," + std::to_string(v) + "," + std::to_string(255 - v) + ",9,70,70," +
                std::to_string(v / 2) + "," + std::to_string(seed) + "\n";
    }
    return text;
}

class ToolKilled : public TempDirTest {
protected:
    // Kills runs of `a` and `b` in turn at random moments; `out` must be whole after each.
    void kill_loop(const std::vector<std::string>& a, const std::vector<std::string>& b, const std::string& out) {
        // kills spread over a run's whole length, from its start to a little past its end: the
        // length is the quickest of a few runs, so a slow first run on a busy machine does not
        // put most kills after the runs have ended
        long run_us = 0;
        for (int run = 0; run < kTimedRuns; ++run) {
            const auto begun = std::chrono::steady_clock::now();
            ASSERT_EQ(finish(start(a)), 0);
            const long us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun).count();
            run_us = run == 0 ? us : std::min(run_us, us);
        }
        const unsigned spread_us = static_cast<unsigned>(run_us * 5 / 4) + 1;
        const std::string whole_a = slurp(out);
        ASSERT_EQ(finish(start(b)), 0);
        const std::string whole_b = slurp(out);
        ASSERT_NE(whole_a, whole_b);
        const std::vector<std::string> clean = names();
        std::mt19937 random(20270104);
        int killed_running = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            const pid_t child = start(kill % 2 ? a : b);
            ::usleep(static_cast<useconds_t>(random() % spread_us));
            ::kill(child, SIGKILL);
            if (finish(child) == -1) ++killed_running;
            const std::string now = slurp(out);
            ASSERT_TRUE(now == whole_a || now == whole_b) << "cut output at kill " << kill << ": " << now.size() << " bytes";
            for (const std::string& n : names())
                ASSERT_TRUE(std::find(clean.begin(), clean.end(), n) != clean.end() || n.starts_with(out + ".new-"))
                    << n << " left at kill " << kill;
            ASSERT_EQ(finish(start(kill % 2 ? b : a)), 0) << "the run after kill " << kill << " failed";
            ASSERT_EQ(names(), clean) << "left behind after kill " << kill;
        }
        EXPECT_GT(killed_running, kKills / 4) << "the kills came too late to hit the runs";
    }
};

TEST_F(ToolKilled, ImportLeavesAWholeSequence) {
    write("a.csv", csv(500, 1));
    write("b.csv", csv(300, 2));
    kill_loop({"import", "a.csv", "-o", "OUT.men"}, {"import", "b.csv", "-o", "OUT.men"}, "OUT.men");
}

TEST_F(ToolKilled, PlotLeavesAWholePicture) {
    write("a.csv", csv(500, 1));
    write("b.csv", csv(40, 2));
    ASSERT_EQ(finish(start({"import", "a.csv", "-o", "A.men"})), 0);
    ASSERT_EQ(finish(start({"import", "b.csv", "-o", "B.men"})), 0);
    kill_loop({"plot", "A.men", "-o", "out.png"}, {"plot", "B.men", "-o", "out.png"}, "out.png");
}

}  // namespace
}  // namespace armpanel
