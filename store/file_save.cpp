#include "store/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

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

// The file a save replaces: the target of a link to an ordinary file, else the name itself.
std::string replaced_path(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    char real[PATH_MAX];
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !::realpath(name.c_str(), real)) return name;
    return real;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside `target`, created under a name nothing held (never through a link).
int create_fresh(const std::string& target, mode_t mode, std::string& fresh) {
    for (int i = 0; i < kFreshNames; ++i) {
        fresh = target + ".new" + (i ? std::to_string(i) : "");
        const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

FileWriter file_write = write_all;
FileSync file_sync = ::fsync;

bool replace_file(const std::string& name, std::string_view bytes) {
    const std::string target = replaced_path(name);
    struct stat old {};
    const bool replaces_file = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replaces_file && (!(old.st_mode & S_IWUSR) || ::access(target.c_str(), W_OK) != 0)) return false;

    std::string fresh;
    const int fd = create_fresh(target, replaces_file ? S_IRUSR | S_IWUSR : kNewFileMode, fresh);
    if (fd < 0) return false;
    bool ok = !replaces_file || ::fchmod(fd, old.st_mode & kPermissionBits) == 0;
    ok = ok && file_write(fd, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
    ok = ok && file_sync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(fresh.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(fresh.c_str());
        return false;
    }
    // The new file is in place whatever the folder's flush says; it makes the rename last.
    const int dir = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        file_sync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace armpanel
