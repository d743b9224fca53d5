// SaveTest: a fresh folder and a state folder of its own for the one writer, its hooks put back
// after each test, and a way to run a save as a user who is not root.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_save.h"
#include "tests/platform/temp_dir.h"

namespace armpanel {

constexpr uid_t kNobody = 65534;

class SaveTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        state_ = dir_.string() + "-state";
        std::filesystem::create_directories(state_);
        std::filesystem::permissions(state_, std::filesystem::perms::all);  // a plain user's too
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    void TearDown() override {
        file_write = writer_;
        file_sync = sync_;
        file_open_unnamed = opener_;
        file_allocate = allocator_;
        ::unsetenv("XDG_STATE_HOME");
        std::filesystem::remove_all(state_);
        TempDirTest::TearDown();
    }

    static std::string bytes_of(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    static std::vector<std::string> names_in(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> kept_copies() const { return names_in(state_ + "/armpanel/saves"); }
    // What report_kept_copies says now.
    static std::string report() {
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* err = ::open_memstream(&text, &size);
        report_kept_copies("armpanel", err);
        std::fclose(err);
        std::string said(text, size);
        std::free(text);
        return said;
    }

    // Runs `body` in a child process, as "nobody" when the tests run as root (so that
    // permissions hold); true when it returned true.
    static bool in_child(const std::function<bool()>& body, bool plain_user = true) {
        const pid_t child = ::fork();
        if (child == 0) {
            const bool dropped = !plain_user || ::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
            ::_exit(dropped && body() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // `folder`, holding `name` (writable by all) with these contents, made read-only to all but root.
    static void locked_folder(const std::string& folder, const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(folder);
        write(folder + "/" + name, bytes);
        ::chmod((folder + "/" + name).c_str(), 0666);
        ::chmod(folder.c_str(), 0555);
    }

    std::string state_;

private:
    FileWriter writer_ = file_write;
    FileSync sync_ = file_sync;
    UnnamedOpener opener_ = file_open_unnamed;
    FileAllocator allocator_ = file_allocate;
};

}  // namespace armpanel
