/*
 * Gives an existing file new contents while keeping its inode. The file is opened, checked and
 * locked, its old bytes are read into memory and handed to a KeptCopy, and then the new bytes are
 * written, cut to length and flushed. A failure once writing has begun puts the old bytes back
 * through the same descriptor.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/file_save.h"
#include "platform/kept_copies.h"
#include "platform/program_end.h"
#include "platform/save_parts.h"

namespace armpanel {

namespace {

// Falls back to the working folder plus the path when realpath fails, and to the path as given
// when it is absolute or getcwd fails too.
std::string full_name(const std::string& path) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) return real;
    char here[PATH_MAX];
    return path[0] == '/' || !::getcwd(here, sizeof here) ? path : std::string(here) + "/" + path;
}

// Leaves the file offset at the end; on failure `out` may hold part of the contents.
bool read_all(int fd, std::string& out) {
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// The old contents written back over whatever part of the new ones went in (no hook: the
// failure being mended may be the hook's).
bool put_back(int fd, std::string_view old) {
    std::size_t done = 0;
    while (done < old.size()) {
        const ssize_t n = ::pwrite(fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, or the loop could spin forever.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // Cuts off what longer new contents left: old 100 bytes, 120 written, back to 100.
    return ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && ::fsync(fd) == 0;
}

}  // namespace

bool rewrite_in_place(const std::string& path, std::string_view bytes, std::string* why) {
    // Declared first and so destroyed last: signals stay held until the copy's destructor has run.
    const EndSignalsHeld held;  // an end signal waits for the old contents or the new, whole
    // No O_TRUNC: the old contents must still be there to read.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return save_failed(why, "cannot rewrite it in place: " + system_reason());
    struct stat st {};
    std::string old, reason;
    KeptCopy copy;
    bool ok = false, touched = false;
    errno = 0;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // what the name held when looked at before
        reason = "not an ordinary file";
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        reason = "another save is at work on it";
    } else if (!read_all(fd, old)) {
        reason = "cannot keep a copy of it: " + system_reason();
    } else if (!copy.make(full_name(path), old, bytes, &reason)) {
        reason = "cannot keep a copy of it: " + reason;
    } else if (bytes.size() > old.size() && file_allocate(fd, static_cast<long long>(bytes.size())) != 0 &&
               errno != EOPNOTSUPP) {
        reason = "no room for it: " + system_reason();
    } else {
        // From here a failure has to restore the old bytes.
        touched = true;
        errno = 0;
        // read_all left the offset at the end; without the seek the new bytes would be appended.
        if (::lseek(fd, 0, SEEK_SET) != 0 ||
            file_write(fd, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()))
            reason = system_reason();
        else if (bytes.size() < old.size() && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
            reason = system_reason();
        else if (file_sync(fd) != 0)
            reason = errno ? system_reason() : "flush failed";
        else
            ok = true;
    }
    // The copy is kept only when putting the old bytes back has failed as well.
    if (!ok && touched && !put_back(fd, old)) {
        copy.keep();
        reason += "; its old contents are kept in " + copy.path();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = system_reason();
    }
    return ok || save_failed(why, "rewriting it in place failed: " + reason);
}

}  // namespace armpanel
