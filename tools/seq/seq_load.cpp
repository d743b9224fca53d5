#include "tools/seq/seq_load.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "state/state.h"
#include "platform/line_file.h"
#include "platform/file_save.h"
#include "platform/open_file.h"
#include "store/sequence_text.h"
#include "text/escaped.h"
#include "tools/seq/seq_quote.h"

namespace armpanel {
namespace {

constexpr std::size_t kShownChars = 24;  // characters of a line shown in a message
constexpr long kLinesCounted = 1 + kLineValues * long{kReadPoses};  // enough to know a file is too long

// One line of the file as written, in bounded memory: its first characters, and whether it is a
// plain number (blanks, a sign, digits, blanks) and which, without sign or leading zeros.
struct WrittenLine {
    std::string shown;
    bool plain = false;
    std::string number;
    bool number_cut = false;  // it has more digits than `number` keeps
};

class WrittenLines {
public:
    explicit WrittenLines(std::FILE* f) : f_(f), chunk_(kReadChunkBytes) {}
    bool next(WrittenLine& line) {
        line = WrittenLine{};
        enum { lead, sign, digits, trail, other } at = lead;
        bool minus = false, any = false, ended = false;
        while (!ended && (at_ < got_ || refill())) {
            if (at == other && line.shown.size() == kShownChars) {  // nothing more to learn but its end
                const void* end = std::memchr(chunk_.data() + at_, '\n', got_ - at_);
                any = true;
                at_ = end ? static_cast<std::size_t>(static_cast<const char*>(end) - chunk_.data()) : got_;
                if (!end) continue;  // the line goes on into the next chunk
            }
            if (at == digits && line.shown.size() == kShownChars) {  // a long run of digits
                const char* p = chunk_.data() + at_;
                const char* const end = chunk_.data() + got_;
                if (line.number.size() == kShownChars) {  // no more of them are kept
                    while (p < end && static_cast<unsigned char>(*p - '0') < 10) ++p;
                    line.number_cut = line.number_cut || p != chunk_.data() + at_;
                }
                else if (line.number.empty())  // leading zeros
                    while (p < end && *p == '0') ++p;
                at_ = static_cast<std::size_t>(p - chunk_.data());
                if (at_ == got_) continue;
            }
            const char c = chunk_[at_++];
            if (c == '\n') {
                ended = true;
                break;
            }
            any = true;
            if (line.shown.size() < kShownChars) line.shown.push_back(c);
            const bool blank = c == ' ' || (c >= '\t' && c <= '\r');
            if ((at == lead || at == trail || at == digits) && blank) {
                if (at == digits) at = trail;
            } else if (at == lead && (c == '+' || c == '-')) {
                minus = c == '-';
                at = sign;
            } else if ((at == lead || at == sign || at == digits) && c >= '0' && c <= '9') {
                at = digits;
                if (line.number.empty() && c == '0') continue;  // a leading zero
                if (line.number.size() < kShownChars) line.number.push_back(c);
                else line.number_cut = true;
            } else {
                at = other;
            }
        }
        if (!any && !ended) return false;
        ++read_;
        if (!line.shown.empty() && line.shown.back() == '\r') line.shown.pop_back();
        line.plain = at == digits || at == trail;
        if (line.number.empty()) line.number.push_back('0');
        else if (minus) line.number.insert(0, 1, '-');
        return true;
    }
    long read() const { return read_; }

private:
    bool refill() {
        got_ = std::fread(chunk_.data(), 1, chunk_.size(), f_);
        at_ = 0;
        return got_ > 0;
    }

    std::FILE* f_;
    std::vector<char> chunk_;
    std::size_t at_ = 0, got_ = 0;  // the next character and the end of those read
    long read_ = 0;
};

// The start of a line as written, marked when the line goes on past it.
std::string shown_text(const std::string& shown) { return quoted(shown, shown.size() == kShownChars); }

std::string pose_value_name(int pose, int k) {
    return "pose " + std::to_string(pose) + (k == kLineValues - 1 ? " time" : " axis " + std::to_string(k < 5 ? k : 5));
}

// "0-TOP", the values a line may hold.
std::string range_text(int top) { return "0-" + std::to_string(top); }

// A line that does not read as what it says, given what the program's reader made of it.
void value_problem(long number, const WrittenLine& line, const std::string& what, int reads,
                   const std::string& range, std::vector<Problem>& out) {
    if (!line.plain)
        out.push_back({number, what + ": " + shown_text(line.shown) + " is not a number, reads as " + std::to_string(reads)});
    else if (line.number_cut || line.number != std::to_string(reads))
        out.push_back({number, what + ": " + line.number + (line.number_cut ? "..." : "") + " is outside " + range +
                                   ", reads as " + std::to_string(reads)});
}

}  // namespace

bool load_sequence(const std::string& path, LoadedSequence& loaded, std::string& error) {
    loaded = LoadedSequence{};
    std::string why;
    const int fd = open_ordinary(path.c_str(), &why);
    if (fd < 0) {
        error = escaped(path) + ": " + (errno == ENOENT ? why : "cannot be read as an ordinary file (" + why + ")");
        return false;
    }
    note_input_file(fd);  // what this command reads, its output never replaces
    static SequenceText file;  // as the program's reader gives it
    const bool read = read_sequence(fd, file) && ::lseek(fd, 0, SEEK_SET) == 0;
    std::FILE* f = read ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        ::close(fd);
        error = escaped(path) + ": cannot be read";
        return false;
    }
    // what the program loads into an empty sequence
    const int whole = std::min(file.whole, kSequenceLines);
    loaded.poses.assign(file.poses, file.poses + whole);

    // each line the reader took, as written; then how many lines the file holds in all
    std::vector<Problem>& problems = loaded.problems;
    WrittenLines lines(f);
    WrittenLine line;
    if (lines.next(line)) {
        if (file.has_count)
            value_problem(1, line, "the count", file.count, range_text(kSequenceLines), problems);
        else  // the program keeps its sequence and says the file is incomplete
            problems.push_back({1, "the count: " + shown_text(line.shown) + " is not a number; the program loads nothing"});
    }
    for (int i = 0; i < whole; ++i)
        for (int k = 0; k < kLineValues && lines.next(line); ++k) {
            const pos& p = file.poses[i];
            if (k != 5)  // the reserved line is never read
                value_problem(lines.read(), line, pose_value_name(i, k), k == 7 ? p.t : p.a[k < 5 ? k : 5],
                              range_text(k == 7 ? kLineTimeMax : kAxisMax),
                              problems);
        }
    while (lines.read() < kLinesCounted && lines.next(line)) {
    }
    const bool beyond = lines.next(line);
    std::fclose(f);
    const long total = lines.read() - (beyond ? 1 : 0);
    const long held = total > 0 ? (total - 1) / kLineValues : 0;
    const long spare = total > 0 ? (total - 1) % kLineValues : 0;

    const std::string loads = "; the program loads " + std::to_string(whole);
    if (total == 0) {
        problems.push_back({1, "the file is empty: no count, no poses"});
    } else if (file.has_count && (held > kSequenceLines || beyond)) {
        problems.push_back({1, "the file holds more than " + std::to_string(kSequenceLines) + " poses" + loads});
    }
    if (file.has_count && total > 0 && held <= kSequenceLines && !beyond && (held != file.count || spare != 0)) {
        std::string text = "the count says " + std::to_string(file.count) + " poses, the file holds " + std::to_string(held);
        if (spare) text += " and " + std::to_string(spare) + (spare == 1 ? " more line" : " more lines");
        problems.push_back({1, text + loads});
    }
    for (int i = 0; i < whole; ++i)
        if (!within_reach(file.poses[i]))
            problems.push_back({loaded.pose_first_line(i) + 3, "pose " + std::to_string(i) + ": axes 3 and 4 (" +
                                                                   std::to_string(file.poses[i].a[3]) + ", " +
                                                                   std::to_string(file.poses[i].a[4]) +
                                                                   ") break the reach rule"});
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return true;
}

}  // namespace armpanel
