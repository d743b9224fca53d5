#include "tools/seq/seq_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "store/sequence_file.h"
#include "store/store.h"

namespace armpanel {
namespace {

std::string quoted(const FileLine& line) {
    std::string s = "\"";
    for (char c : line.shown) s += (c >= 32 && c < 127) ? c : '?';
    return s + (line.shown.size() == kShownLineChars ? "...\"" : "\"");
}

const char* kAxisNames[kAxes] = {"axis 0", "axis 1", "axis 2", "axis 3", "axis 4", "axis 5"};

// Notes every line the reader takes that does not read as what it says.
struct ValueProblems : LineObserver {
    std::vector<Problem>& out;
    explicit ValueProblems(std::vector<Problem>& o) : out(o) {}

    void seen(const FileLine& line, LineRole role, int pose, int axis) override {
        if (role == LineRole::reserved) return;  // never read by the program
        std::string where;
        if (role == LineRole::count) where = "the count";
        else where = "pose " + std::to_string(pose) + " " + (role == LineRole::time ? "time" : kAxisNames[axis]);
        const int reads = role == LineRole::count ? count_of(line) : byte_of(line);
        if (!line.plain)
            out.push_back({line.number, where + ": " + quoted(line) + " is not a number, reads as " +
                                            std::to_string(reads)});
        else if (role == LineRole::count ? std::to_string(reads) != trimmed(line) : !line.in_byte)
            out.push_back({line.number, where + ": " + trimmed(line) + " is outside " +
                                            (role == LineRole::count ? "0-500" : "0-255") + ", reads as " +
                                            std::to_string(reads)});
    }

    // The number as written, for a plain line.
    static std::string trimmed(const FileLine& line) {
        std::string s = line.shown;
        s.erase(0, s.find_first_not_of(" \t\r\v\f"));
        s.erase(s.find_last_not_of(" \t\r\v\f") + 1);
        if (!s.empty() && s[0] == '+') s.erase(0, 1);
        const std::size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
        const std::size_t first = s.find_first_not_of('0', sign);
        s.erase(sign, first == std::string::npos ? s.size() - sign - 1 : first - sign);
        return s == "-0" ? "0" : s;
    }
};

// Opens only an ordinary file, without blocking on a FIFO or device.
std::FILE* open_ordinary(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": " + (fd < 0 ? std::strerror(errno) : "not an ordinary file");
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
    }
    return f;
}

constexpr long kLinesCounted = 1 + 8L * (kSequenceLines + 1);  // enough to know a file is too long

}  // namespace

bool load_sequence(const std::string& path, LoadedSequence& loaded, std::string& error) {
    std::FILE* f = open_ordinary(path, error);
    if (!f) return false;
    loaded = LoadedSequence{};
    std::vector<Problem>& problems = loaded.problems;
    LineReader lines(f);
    ValueProblems values(problems);
    const SequenceRead read = read_sequence(lines, &values);
    loaded.poses = read.poses;
    const int whole = static_cast<int>(read.poses.size());

    // the lines after those the program reads: how many poses the file really holds
    FileLine rest;
    while (lines.lines_read() < kLinesCounted && lines.next(rest)) {
    }
    const bool more = lines.lines_read() >= kLinesCounted && lines.next(rest);
    const long total = lines.lines_read();
    const long held = total > 0 ? (total - 1) / kLineValues : 0;
    const long spare = total > 0 ? (total - 1) % kLineValues : 0;
    std::fclose(f);

    if (total == 0) {
        problems.push_back({1, "the file is empty: no count, no poses"});
    } else if (held > kSequenceLines || more) {
        problems.push_back({1, "the file holds more than " + std::to_string(kSequenceLines) +
                                   " poses; the program loads " + std::to_string(whole)});
    } else if (read.count > kSequenceLines) {
        problems.push_back({1, "the count says more than " + std::to_string(kSequenceLines) +
                                   " poses; the program loads " + std::to_string(whole)});
    }
    if (total > 0 && !more && held <= kSequenceLines && (held != read.count || spare != 0)) {
        std::string text = "the count says " + std::to_string(read.count) + " poses, the file holds " +
                           std::to_string(held);
        if (spare) text += " and " + std::to_string(spare) + (spare == 1 ? " more line" : " more lines");
        text += "; the program loads " + std::to_string(whole);
        problems.push_back({1, text});
    }
    for (int i = 0; i < whole; ++i)
        if (!within_reach(read.poses[static_cast<std::size_t>(i)]))
            problems.push_back({loaded.pose_first_line(i) + 3,
                                "pose " + std::to_string(i) + ": axes 3 and 4 (" +
                                    std::to_string(read.poses[i].a[3]) + ", " + std::to_string(read.poses[i].a[4]) +
                                    ") break the reach rule"});
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return true;
}

}  // namespace armpanel
