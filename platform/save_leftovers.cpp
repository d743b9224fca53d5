/*
 * Names, creates and clears away the new files that saves make beside their target. A name is the
 * target, a mark and the maker's process number, so a later save can read from it whether the
 * maker still runs. Removal also needs the file's lock, which spares a file that a save holds
 * locked.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/file_save.h"
#include "platform/save_parts.h"

namespace armpanel {

namespace {

constexpr const char* kFreshMark = ".new-";

// "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The process a new file's name says made it, or 0 when the name is not one of `base`'s.
long maker_of(std::string_view name, std::string_view prefix) {
    // With prefix "x.new-", "x.new-412" gives 412; "x.new-", "x.new-4z", "x.new--4" and a number
    // too big for long give 0. Zero and negatives must not pass, as kill takes them for process
    // groups.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view digits = name.substr(prefix.size());
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

// Signal 0 only tests for existence; EPERM means the process is there. Our own number counts as
// ended, since a leftover bearing it would make create_fresh fail with EEXIST.
bool ended(long pid) { return pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH); }

}  // namespace

std::string fresh_name(const std::string& target, long pid) { return target + kFreshMark + std::to_string(pid); }

void remove_dead_saves(const std::string& target) {
    const auto slash = target.rfind('/');
    // Without the folder, as readdir gives bare names.
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + kFreshMark;
    DIR* dir = ::opendir(folder_of(target).c_str());
    if (!dir) return;
    // Belongs to `dir`; closedir closes it.
    const int dfd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const long pid = maker_of(e->d_name, prefix);
        if (!pid || !ended(pid)) continue;
        // O_NONBLOCK keeps a FIFO of that name from stalling the open.
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat held {}, named {};
        // only an ordinary file of this user, that no save holds, still under that name
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

int create_fresh(const std::string& target, unsigned mode, std::string& fresh, std::string* why) {
    fresh = fresh_name(target, ::getpid());
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        // Saved because building the message may change errno, which the caller is promised.
        const int error = errno;
        save_failed(why, error == EEXIST ? fresh + " exists" : system_reason());
        errno = error;
    }
    return fd;
}

}  // namespace armpanel
