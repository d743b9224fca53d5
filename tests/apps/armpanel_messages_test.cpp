// What armpanel says on stderr before it opens a window: a name from its command line reaches
// the terminal escaped, never as control bytes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/options/options.h"
#include "tests/support/scratch_folder.h"

extern char** environ;

namespace armpanel {
namespace {

// The status stays -1 when the program cannot be started or does not exit by itself, for instance
// when a signal ends it; no case expects that value.
struct Said {
    int status = -1;
    std::string err;
};

// The built armpanel with `args`, its stderr kept in a file beside the scratch folder.
Said run_armpanel(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    const std::string program = ARMPANEL_BINARY_DIR "/armpanel";
    const std::string err_path = (scratch / "stderr.txt").string();
    // The pointers lead into program and args, so both must stay alive and unchanged until the
    // spawn; the null pointer added last ends the list.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's descriptor 2 is redirected. O_TRUNC empties what an earlier case left, so
    // each run is compared with its own output alone.
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Said r;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int wait_status = 0;
        if (::waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) r.status = WEXITSTATUS(wait_status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid, when the child has written all it will.
    std::ifstream in(err_path, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

TEST(ArmpanelMessages, NamesFromTheCommandLineAreEscaped) {
    namespace fs = std::filesystem;
    const ScratchFolder folder("messages");
    const fs::path& scratch = folder.path();
    std::ofstream(scratch / "file") << "x";  // a file where --folder wants a folder
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // The trailing slash makes the path lead through an ordinary file, which the system refuses as
    // "Not a directory".
    const std::string in_file = (scratch / "file").string() + "/";
    // In the arguments \x1b is one raw byte; in the expected text \\x1b is four printable
    // characters. The two bytes \xc3\xa9, a valid UTF-8 letter, are expected escaped one by one.
    const Case cases[] = {
        {{"--\x1b]0;owned\x07"}, 2, "armpanel: unknown option '--\\x1b]0;owned\\x07' (--help lists them)\n"},
        {{"--card", "maestro\n:x"}, 2, "armpanel: --card needs " + card_choices() + ", not 'maestro\\n:x'\n"},
        {{(scratch / "GONE\x1b.men").string()}, 2, "armpanel: " + (scratch / "GONE\\x1b.men").string() + ": no such file\n"},
        {{"--folder", in_file + "w\tork\xc3\xa9"}, 1, "armpanel: --folder " + in_file + "w\\tork\\xc3\\xa9: Not a directory\n"},
    };
    for (const Case& c : cases) {
        const Said r = run_armpanel(c.args, scratch);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
}  // namespace armpanel
