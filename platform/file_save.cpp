#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/open_file.h"
#include "platform/program_end.h"
#include "platform/save_parts.h"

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

int allocate(int fd, long long size) { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)); }

// The files this run reads from, held open so that their inodes are never given to another file.
std::vector<int> inputs;

bool is_input(const struct stat& st) {
    struct stat held {};
    for (const int fd : inputs)
        if (::fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino) return true;
    return false;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: the name, or the target of a link to an ordinary file. False, with
// why, when the name holds something a save must not replace.
bool find_target(const std::string& name, std::string& path, struct stat& st, bool& exists, std::string* why) {
    path = name;
    exists = false;
    if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT || save_failed(why, system_reason());
    if (S_ISLNK(st.st_mode)) {
        if (::stat(name.c_str(), &st) != 0) return true;  // a dangling link: replaced by the file
        if (!S_ISREG(st.st_mode))
            return save_failed(why, std::string("a link to ") + file_kind(st.st_mode) + ", not replaced");
        char real[PATH_MAX];
        if (!::realpath(name.c_str(), real)) return save_failed(why, system_reason());
        path = real;
    } else if (!S_ISREG(st.st_mode)) {
        return save_failed(why, std::string(file_kind(st.st_mode)) + ", not replaced");
    }
    exists = true;
    return true;
}

// The old file's extended attributes on the new one (ACLs and security labels among them);
// false when one cannot be carried over.
bool copy_attributes(const std::string& from, int to) {
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP || errno == ENODATA;
    std::vector<char> names(static_cast<std::size_t>(size) + 1);
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got < 0) return false;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + got; name += std::strlen(name) + 1) {
        const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0) return false;
        value.resize(static_cast<std::size_t>(length) + 1);
        const ssize_t n = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (n < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(n), 0) != 0) return false;
    }
    return true;
}

// The new file given what the old one carries: owner and group, attributes, permission bits.
// False when one of them cannot be kept; the file is then rewritten in place instead.
bool carry_over(int fd, const std::string& old, const struct stat& st) {
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) return false;
    return copy_attributes(old, fd) && ::fchmod(fd, st.st_mode & kPermissionBits) == 0;
}

bool refused_by_folder(int error) { return error == EACCES || error == EPERM; }

}  // namespace

bool save_failed(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

std::string system_reason() { return errno ? std::strerror(errno) : "short write"; }

FileWriter file_write = write_all;
FileSync file_sync = ::fsync;
UnnamedOpener file_open_unnamed = open_tmpfile;
FileAllocator file_allocate = allocate;

void note_input_file(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || is_input(st)) return;
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held >= 0) inputs.push_back(held);
}

void forget_input_files() {
    for (const int fd : inputs) ::close(fd);
    inputs.clear();
}

FileReplacement::~FileReplacement() { drop(); }

void FileReplacement::drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (named_) {
        const EndSignalsHeld held;
        ::unlink(fresh_.c_str());
        set_unfinished_file(nullptr);
    }
    named_ = in_place_ = false;
    buffer_.clear();
}

bool FileReplacement::begin(const std::string& name, std::string* why) {
    drop();
    error_.clear();
    struct stat st {};
    if (!find_target(name, path_, st, exists_, why)) return false;
    if (exists_ && is_input(st)) return save_failed(why, "read by this command, not replaced");
    if (exists_ && (!(st.st_mode & S_IWUSR) || ::access(path_.c_str(), W_OK) != 0))
        return save_failed(why, "read-only, not replaced");

    folder_ = folder_of(path_);
    remove_dead_saves(path_);
    const mode_t mode = exists_ ? S_IRUSR | S_IWUSR : kNewFileMode;
    fd_ = file_open_unnamed(folder_.c_str(), mode);
    if (fd_ < 0 && refused_by_folder(errno)) {
        if (!exists_) return save_failed(why, system_reason());
        in_place_ = true;  // a folder the user may not write to
        return true;
    }
    if (fd_ < 0) {
        {
            const EndSignalsHeld held;  // named and noted for the end signals as one step
            fd_ = create_fresh(path_, mode, fresh_, why);
            named_ = fd_ >= 0;
            if (named_) set_unfinished_file(fresh_.c_str());
        }
        if (fd_ < 0 && !(exists_ && refused_by_folder(errno))) return false;
        if (fd_ < 0) {
            in_place_ = true;
            return true;
        }
    }
    ::flock(fd_, LOCK_EX);  // a save that finds this file leaves it alone while it is held
    if (exists_ && !carry_over(fd_, path_, st)) {
        drop();
        in_place_ = true;
    }
    return true;
}

bool FileReplacement::append(std::string_view bytes) {
    if (!error_.empty()) return false;
    if (in_place_) {
        buffer_.append(bytes);
        return true;
    }
    if (fd_ < 0) return save_failed(&error_, "not begun");
    errno = 0;  // a writer that fails without a reason says so
    return file_write(fd_, bytes.data(), bytes.size()) == static_cast<long>(bytes.size()) ||
           save_failed(&error_, system_reason());
}

bool FileReplacement::commit(std::string* why) {
    if (!error_.empty() || (!in_place_ && fd_ < 0)) {
        const std::string reason = error_.empty() ? "not begun" : error_;
        drop();
        return save_failed(why, reason);
    }
    if (in_place_) {
        const bool ok = rewrite_in_place(path_, buffer_, why);
        drop();
        return ok;
    }
    errno = 0;
    if (file_sync(fd_) != 0) {
        save_failed(why, errno ? system_reason() : "flush failed");
        drop();
        return false;
    }
    if (!named_) {
        const EndSignalsHeld held;
        fresh_ = fresh_name(path_, ::getpid());
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        named_ = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                 (errno == ENOENT && ::linkat(fd_, "", AT_FDCWD, fresh_.c_str(), AT_EMPTY_PATH) == 0);
        if (named_) set_unfinished_file(fresh_.c_str());
        else save_failed(why, errno == EEXIST ? fresh_ + " exists" : system_reason());
    }
    if (!named_) {
        drop();
        return false;
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        save_failed(why, system_reason());
        drop();
        return false;
    }
    {
        const EndSignalsHeld held;  // in place and no longer unfinished, as one step
        if (::rename(fresh_.c_str(), path_.c_str()) != 0) {
            save_failed(why, system_reason());
            ::unlink(fresh_.c_str());
            named_ = false;
            set_unfinished_file(nullptr);
            return false;
        }
        named_ = false;
        set_unfinished_file(nullptr);
    }
    // The new file is in place whatever the folder's flush says; it makes the rename last.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        file_sync(dir);
        ::close(dir);
    }
    return true;
}

bool replace_file(const std::string& name, std::string_view bytes, std::string* why) {
    FileReplacement file;
    return file.begin(name, why) && file.append(bytes) && file.commit(why);
}

}  // namespace armpanel
