#include "store/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/open_file.h"
#include "platform/program_end.h"

namespace armpanel {

namespace {

constexpr mode_t kNewFileMode = 0666;  // a file of its own: what the umask leaves of it
constexpr mode_t kPermissionBits = 0777;

long write_all(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

int open_tmpfile(const char* folder, unsigned mode) {
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
}

bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

std::string system_reason() { return std::strerror(errno); }

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fresh_name(const std::string& target, int i) { return target + ".new" + (i ? std::to_string(i) : ""); }

std::string all_names_taken(const std::string& target) {
    return fresh_name(target, 0) + " to " + fresh_name(target, kFreshNames - 1) + " all exist";
}

// The file a save replaces: the name, or the target of a link to an ordinary file. False, with
// why, when the name holds something a save must not replace.
struct Target {
    std::string path;
    bool exists = false;
    struct stat st {};
};
bool find_target(const std::string& name, Target& t, std::string* why) {
    t.path = name;
    if (::lstat(name.c_str(), &t.st) != 0) return errno == ENOENT || fail(why, system_reason());
    if (S_ISLNK(t.st.st_mode)) {
        if (::stat(name.c_str(), &t.st) != 0) return true;  // a dangling link: replaced by the file
        if (!S_ISREG(t.st.st_mode))
            return fail(why, std::string("a link to ") + file_kind(t.st.st_mode) + ", not replaced");
        char real[PATH_MAX];
        if (!::realpath(name.c_str(), real)) return fail(why, system_reason());
        t.path = real;
    } else if (!S_ISREG(t.st.st_mode)) {
        return fail(why, std::string(file_kind(t.st.st_mode)) + ", not replaced");
    }
    t.exists = true;
    return true;
}

// The bytes written from the start of the open file and flushed to disk.
bool write_and_flush(int fd, std::string_view bytes, std::string* why) {
    errno = 0;  // a writer or flush that fails without a reason says so
    if (file_write(fd, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()))
        return fail(why, errno ? system_reason() : "short write");
    if (file_sync(fd) != 0) return fail(why, errno ? system_reason() : "flush failed");
    return true;
}

// The new contents into an open new file, with the old file's permission bits.
bool fill(int fd, const Target& t, std::string_view bytes, std::string* why) {
    if (t.exists && ::fchmod(fd, t.st.st_mode & kPermissionBits) != 0) return fail(why, system_reason());
    return write_and_flush(fd, bytes, why);
}

// A folder the user may not write to: the file itself truncated, written and flushed.
bool rewrite_in_place(const Target& t, std::string_view bytes, std::string* why) {
    const int fd = ::open(t.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(why, "cannot rewrite it in place: " + system_reason());
    struct stat st {};
    std::string reason;
    bool ok = false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))  // what the name held when looked at before
        reason = "not an ordinary file";
    else if (::ftruncate(fd, 0) != 0)
        reason = system_reason();
    else
        ok = write_and_flush(fd, bytes, &reason);
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = system_reason();
    }
    return ok || fail(why, "rewriting it in place failed: " + reason);
}

// Names an unnamed file `fresh`, the first free of the fresh names.
bool name_unnamed(int fd, const std::string& target, std::string& fresh, std::string* why) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int i = 0; i < kFreshNames; ++i) {
        fresh = fresh_name(target, i);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, fresh.c_str(), AT_EMPTY_PATH) == 0))
            return true;
        if (errno != EEXIST) return fail(why, system_reason());
    }
    return fail(why, all_names_taken(target));
}

// A new file beside `target`, created under a name nothing held (never through a link).
int create_fresh(const std::string& target, mode_t mode, std::string& fresh, std::string* why) {
    for (int i = 0; i < kFreshNames; ++i) {
        fresh = fresh_name(target, i);
        const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            const int error = errno;
            fail(why, system_reason());
            errno = error;
            return -1;
        }
    }
    fail(why, all_names_taken(target));
    errno = EEXIST;
    return -1;
}

bool refused_by_folder(int error) { return error == EACCES || error == EPERM; }

}  // namespace

FileWriter file_write = write_all;
FileSync file_sync = ::fsync;
UnnamedOpener file_open_unnamed = open_tmpfile;

bool replace_file(const std::string& name, std::string_view bytes, std::string* why) {
    Target t;
    if (!find_target(name, t, why)) return false;
    if (t.exists && (!(t.st.st_mode & S_IWUSR) || ::access(t.path.c_str(), W_OK) != 0))
        return fail(why, "read-only, not replaced");

    const std::string folder = folder_of(t.path);
    const mode_t mode = t.exists ? S_IRUSR | S_IWUSR : kNewFileMode;
    std::string fresh;
    bool named = false;  // the new file has a name already
    int fd = file_open_unnamed(folder.c_str(), mode);
    if (fd < 0 && refused_by_folder(errno))
        return t.exists ? rewrite_in_place(t, bytes, why) : fail(why, system_reason());
    if (fd < 0) {
        fd = create_fresh(t.path, mode, fresh, why);
        if (fd < 0) return t.exists && refused_by_folder(errno) ? rewrite_in_place(t, bytes, why) : false;
        named = true;
        set_unfinished_file(fresh.c_str());
    }
    bool ok = fill(fd, t, bytes, why);
    if (ok && !named) {
        ok = name_unnamed(fd, t.path, fresh, why);
        named = ok;
        if (named) set_unfinished_file(fresh.c_str());
    }
    ok = (::close(fd) == 0 || fail(why, system_reason())) && ok;
    ok = ok && (::rename(fresh.c_str(), t.path.c_str()) == 0 || fail(why, system_reason()));
    if (!ok && named) ::unlink(fresh.c_str());
    set_unfinished_file(nullptr);
    if (!ok) return false;
    // The new file is in place whatever the folder's flush says; it makes the rename last.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        file_sync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace armpanel
