/*
 * Keeps a copy of a file's old contents on disk while the file is rewritten in place, so that a
 * rewrite cut short can be found later. KeptCopy::make() writes and flushes the copy, then a
 * record beside it with the digest of the new contents and the file's name, and holds a lock on
 * the copy until the object ends. The destructor removes both unless kept_ is set.
 * report_kept_copies() goes through the folder, passes over locked copies, removes those no longer
 * needed and names the rest.
 */
#include "platform/kept_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text/escaped.h"

namespace armpanel {

namespace {

constexpr const char* kRecordEnd = ".name";  // beside each copy: the full name of the file it is of

bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// A write may take only part of the bytes, so the rest is offered again; a write of 0 bytes counts
// as failure, or the loop might not end.
bool write_whole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Starts at 1 to pass the leading slash: "/a/b" makes "/a", then "/a/b". EEXIST is also given for
// something other than a folder, hence the stat at the end.
bool make_folders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string copies_folder(std::string* why) {
    const std::string state = state_folder(why);
    return state.empty() ? state : state + "/saves";
}

std::string base_name(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Strictly longer than the ending, so a bare ".name" does not count.
bool ends_with(const std::string& s, std::string_view end) {
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// An ordinary file's contents, up to `cap` bytes (more: not whole, and the caller sees the size).
std::string read_file(const std::string& path, std::size_t cap) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return text;
    struct stat st {};
    char buf[1 << 16];
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        for (ssize_t n; text.size() <= cap && (n = ::read(fd, buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// What the record says of the new contents: their size and digest (FNV-1a), then the file's name.
std::string digest_line(std::string_view bytes) {
    // The cast keeps bytes above 127 from being sign-extended into the hash. Empty contents give
    // "0 14695981039346656037".
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return std::to_string(bytes.size()) + " " + std::to_string(h) + "\n";
}

// The digest line takes at most 42 characters (two 20-digit numbers, a space, a newline); the rest
// is for the name.
constexpr std::size_t kRecordCap = 8192;

}  // namespace

std::string state_folder(std::string* why) {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/armpanel";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/state/armpanel";
    fail(why, "no state folder (neither XDG_STATE_HOME nor HOME is set)");
    return {};
}

KeptCopy::~KeptCopy() {
    if (fd_ < 0) return;
    // The record goes first: a copy left alone is cleared by the next report as unfinished, while
    // a record left alone would be passed over.
    if (!kept_) {
        ::unlink((path_ + kRecordEnd).c_str());
        ::unlink(path_.c_str());
    }
    ::close(fd_);
}

bool KeptCopy::make(const std::string& original, std::string_view old_bytes, std::string_view new_bytes,
                    std::string* why) {
    static std::atomic<unsigned> made{0};
    const std::string folder = copies_folder(why);
    if (folder.empty()) return false;
    if (!make_folders(folder)) return fail(why, folder + ": " + std::strerror(errno));
    // The name ends in a number, so a copy of "x.name" is not mistaken for a record.
    path_ = folder + "/" + base_name(original) + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return fail(why, path_ + ": " + std::strerror(errno));
    ::flock(fd_, LOCK_EX);  // a report at another start leaves a copy alone while it is held
    // Zero here lets the failure path tell a failed call from a copy that was unlinked.
    errno = 0;
    bool ok = write_whole(fd_, old_bytes) && ::fsync(fd_) == 0;
    if (ok) {
        // Written only once the copy is flushed, so a record vouches for a whole copy.
        const std::string record = path_ + kRecordEnd;
        const int r = ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        ok = r >= 0 && write_whole(r, digest_line(new_bytes) + original) && ::fsync(r) == 0;
        if (r >= 0) ::close(r);
        // Between the open and the lock above, a report may lock the copy, find no record and
        // unlink it; the link count is then 0.
        struct stat st {};
        ok = ok && ::fstat(fd_, &st) == 0 && st.st_nlink > 0;  // not taken for an unfinished copy meanwhile
    }
    if (ok) {
        // Flushes the folder entries of both new files.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) ::fsync(dir), ::close(dir);
        return true;
    }
    // Taken before the clean-up calls, which may change errno.
    const std::string reason = errno ? std::strerror(errno) : "the copy was removed";
    ::unlink((path_ + kRecordEnd).c_str());
    ::unlink(path_.c_str());
    ::close(fd_);
    // Keeps the destructor from closing the descriptor again.
    fd_ = -1;
    return fail(why, path_ + ": " + reason);
}

void report_kept_copies(const char* program, std::FILE* err) {
    const std::string folder = copies_folder(nullptr);
    if (folder.empty()) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    // Names are gathered first, so the removals below do not disturb the reading of the folder.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        if (ends_with(name, kRecordEnd)) continue;
        const std::string copy = folder + "/" + name;
        const int fd = ::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {  // no save at work on it
            const std::string record = read_file(copy + kRecordEnd, kRecordCap);
            const auto end = record.find('\n');
            const std::string original = end == std::string::npos ? "" : record.substr(end + 1);
            bool whole = original.empty();  // cut short before its rewrite began
            if (!whole) {
                const std::string now = read_file(original, static_cast<std::size_t>(-1) / 2);
                // Nothing is lost if the file holds the new contents in full or still the old
                // ones. The size of `now` is cap enough: a longer copy comes back longer and so
                // differs.
                whole = digest_line(now) == record.substr(0, end + 1) || now == read_file(copy, now.size());
            }
            if (whole) {
                ::unlink((copy + kRecordEnd).c_str());
                ::unlink(copy.c_str());
            } else {
                // Both files stay, so a later call reports them again until one of the comparisons
                // holds.
                std::fprintf(err, "%s: a save of %s was cut short; its old contents are kept in %s\n", program,
                             escaped(original).c_str(), escaped(copy).c_str());
            }
        }
        ::close(fd);
    }
}

}  // namespace armpanel
