/*
 * Opens a path for reading and keeps the descriptor only if fstat shows an ordinary file. The
 * caller owns and closes it.
 */
#include "platform/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace armpanel {

const char* file_kind(unsigned mode) {
    if (S_ISREG(mode)) return "an ordinary file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return "not an ordinary file";
}

int open_ordinary(const char* path, std::string* why) {
    if (!path) return -1;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Building the message may change errno, which callers test afterwards.
        const int error = errno;
        if (why) *why = std::strerror(error);
        errno = error;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st_mode is still zero when fstat itself failed, so errno holds the reason then.
        if (why) *why = st.st_mode ? file_kind(st.st_mode) : std::strerror(errno);
        ::close(fd);
        // Set after close, which may overwrite errno; it also keeps a refusal distinct from
        // ENOENT.
        errno = EINVAL;
        return -1;
    }
    // reads of an ordinary file never wait anyway; blocking mode back for plain reads
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace armpanel
