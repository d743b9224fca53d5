// Saves ended at random moments, 300 times on each path (a new file without a name, one named
// from the start, a rewrite in place): the file is always whole or its whole old contents are
// named, and nothing left blocks the next save.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/file_save.h"
#include "platform/kept_copies.h"
#include "platform/program_end.h"
#include "tests/platform/save_fixture.h"

namespace armpanel {
namespace {

constexpr int kKills = 300;
const std::string kA(20000, 'a');
const std::string kB(7000, 'b');

int no_unnamed_files(const char*, unsigned) {
    errno = EOPNOTSUPP;
    return -1;
}

// A slow disk: the bytes go in small pieces with a pause between, so that kills land in writes.
long slow_writer(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, p + done, std::min<std::size_t>(size - done, 1024));
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
        ::usleep(20);
    }
    return static_cast<long>(size);
}

enum class Path { unnamed, named, in_place };

class SaveKilled : public SaveTest, public ::testing::WithParamInterface<Path> {
protected:
    std::string folder() const { return GetParam() == Path::in_place ? "ro" : "rw"; }
    std::string target() const { return folder() + "/SEQ.men"; }

    // A child that saves A and B in turn until it is ended; its id.
    pid_t start_saving(bool forever) {
        const pid_t child = ::fork();
        if (child != 0) return child;
        if (GetParam() == Path::in_place && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
        if (GetParam() == Path::named) file_open_unnamed = no_unnamed_files;
        handle_end_signals();
        file_write = slow_writer;
        for (long i = 0;; ++i) {
            std::string why;
            if (!replace_file(target(), i % 2 ? kA : kB, &why)) {
                std::fprintf(stderr, "save failed: %s\n", why.c_str());
                ::_exit(1);
            }
            if (!forever) ::_exit(0);
        }
    }
};

TEST_P(SaveKilled, LeavesTheFileWholeAndNothingThatBlocks) {
    if (GetParam() == Path::in_place && ::geteuid() != 0) GTEST_SKIP() << "a folder only root may write needs root";
    if (GetParam() == Path::in_place) {
        locked_folder("ro", "SEQ.men", kA);
    } else {
        std::filesystem::create_directory("rw");
        write(target(), kA);
    }
    std::mt19937 random(20270104);
    const int signals[] = {SIGKILL, SIGKILL, SIGKILL, SIGTERM, SIGINT, SIGHUP};
    int cut = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const int sig = signals[random() % std::size(signals)];
        const pid_t child = start_saving(true);
        ::usleep(static_cast<useconds_t>(200 + random() % 4000));
        ::kill(child, sig);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped on its own, status " << status;
        const std::string now = bytes_of(target());
        if (now != kA && now != kB) {
            ASSERT_EQ(GetParam(), Path::in_place) << "a cut file at kill " << kill;
            const std::vector<std::string> copies = kept_copies();
            ASSERT_EQ(copies.size(), 2u) << kill;
            const std::string copy = state_ + "/armpanel/saves/" + copies[0];
            EXPECT_NE(report().find("kept in " + copy + "\n"), std::string::npos) << kill;
            const std::string old = bytes_of(copy);
            ASSERT_TRUE(old == kA || old == kB) << "the copy is not whole, at kill " << kill;
            write(target(), old);
            ++cut;
        }
        EXPECT_EQ(report(), "") << kill;
        EXPECT_EQ(kept_copies(), std::vector<std::string>{}) << kill;
        const std::vector<std::string> left = names_in(folder());
        const std::vector<std::string> clean{"SEQ.men"};
        if (sig != SIGKILL) {
            EXPECT_EQ(left, clean) << "signal " << sig << " at kill " << kill;
        }
        // the next save goes through and takes away what a killed one left
        const pid_t next = start_saving(false);
        ASSERT_EQ(::waitpid(next, &status, 0), next);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save after kill " << kill << " failed";
        ASSERT_EQ(names_in(folder()), clean) << kill;
    }
    std::printf("%d of %d kills cut the file in place, each with its whole copy named\n", cut, kKills);
}

INSTANTIATE_TEST_SUITE_P(EachPath, SaveKilled, ::testing::Values(Path::unnamed, Path::named, Path::in_place),
                         [](const ::testing::TestParamInfo<Path>& path) {
                             return std::string(path.param == Path::unnamed ? "Unnamed"
                                                : path.param == Path::named ? "Named"
                                                                            : "InPlace");
                         });

}  // namespace
}  // namespace armpanel
