// --version and --help of the three programs: status 0, the answer on standard output, the
// help names the manual page to read and fits a terminal of 80 columns.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

struct Ran {
    int status = -1;
    std::string out;
};

Ran run(const std::string& program, const char* arg) {
    const std::string command = std::string("'") + ARMPANEL_BINARY_DIR + "/" + program + "' " + arg + " 2>/dev/null";
    Ran r;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.out.append(buffer, n);
    const int status = ::pclose(p);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

TEST(ProgramInfo, EachProgramGivesItsVersionAndHelp) {
    for (const char* program : {"armpanel", "armpanel-replay", "armpanel-seq"}) {
        const Ran version = run(program, "--version");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " " ARMPANEL_VERSION "\n");
        const Ran help = run(program, "--help");
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_EQ(help.out.rfind("usage: " + std::string(program), 0), 0u) << help.out;
        EXPECT_NE(help.out.find(std::string(program) + "(1)"), std::string::npos) << program << ": " << help.out;
        for (std::size_t from = 0, end; from < help.out.size(); from = end + 1) {
            end = help.out.find('\n', from);
            if (end == std::string::npos) end = help.out.size();
            EXPECT_LE(end - from, 80u) << program << ": " << help.out.substr(from, end - from);
        }
    }
}

// The pictures' maker, run by the build: an option is never taken for the folder to write into.
TEST(ProgramInfo, ThePicturesMakerTakesNoOptionForItsFolder) {
    const Ran help = run("armpanel-art", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: armpanel-art", 0), 0u) << help.out;
    EXPECT_EQ(run("armpanel-art", "--version").status, 2);
}

}  // namespace
}  // namespace armpanel
