/*
 * Turns an outside text file into numbered lines of words and gathers the complaints about it.
 * read_line_file yields either the whole text or an error, never a part of the text. text_lines
 * then cuts that text into views, so the string that holds it must outlive them and stay
 * unchanged. LineErrors and GivenKeys take the line numbers found there, to name the place of a
 * fault or of a setting's first use.
 */
#include "platform/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/open_file.h"

namespace armpanel {
namespace {

constexpr char kCommentMark = '#';

std::string too_large(const std::string& size) {
    return "too large (" + size + " bytes; at most " + std::to_string(kLineFileMaxBytes) + "): not read";
}

}  // namespace

bool is_line_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view TextLine::after_word(std::size_t i) const {
    if (i >= words.size()) return {};
    // Pointer subtraction works only while the words are views into the same buffer as `text`.
    // Just one separator is skipped: in "say  hi", word 0 ends at 3 and the result is " hi",
    // second space kept.
    const std::size_t end = static_cast<std::size_t>(words[i].data() + words[i].size() - text.data());
    return end + 1 < text.size() ? text.substr(end + 1) : std::string_view{};
}

std::vector<TextLine> text_lines(std::string_view text) {
    std::vector<TextLine> lines;
    int number = 0;
    while (!text.empty()) {
        ++number;
        // a line ends at LF, CR LF or a CR alone (files from old Macs)
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view row = text.substr(0, end);
        // The npos test must come first, as compare() throws for a start past the end. "a\r\nb"
        // has end 1 and next 3, so CR LF counts as one line end.
        const std::size_t next = end == std::string_view::npos ? text.size()
                                 : text.compare(end, 2, "\r\n") == 0 ? end + 2
                                                                       : end + 1;
        text = text.substr(next);
        // The mark also cuts inside a word: "a#b" leaves "a".
        row = row.substr(0, row.find(kCommentMark));
        TextLine line;
        line.number = number;
        std::size_t i = 0;
        while (i < row.size()) {
            while (i < row.size() && is_line_space(row[i])) ++i;
            const std::size_t start = i;
            while (i < row.size() && !is_line_space(row[i])) ++i;
            if (i > start) line.words.push_back(row.substr(start, i - start));
        }
        // Skipped lines were already counted in `number`, so later lines keep their place in the
        // file.
        if (line.words.empty()) continue;
        const std::string_view last = line.words.back();
        line.text = std::string_view(line.words.front().data(),
                                     static_cast<std::size_t>(last.data() + last.size() - line.words.front().data()));
        lines.push_back(std::move(line));
    }
    return lines;
}

LineFile read_line_file(const std::string& path) {
    LineFile file;
    std::string why;
    const int fd = open_ordinary(path.c_str(), &why);
    if (fd < 0) {
        // a name that is not there is no error, also when the open failed for another reason
        // (at the descriptor limit a missing arm.txt is still just missing)
        struct stat st {};
        // The first errno is the open's and must be tested before lstat overwrites it. lstat
        // doesn't follow links.
        file.found = errno != ENOENT && (::lstat(path.c_str(), &st) == 0 || errno != ENOENT);
        if (file.found) file.error = why + ": not read";
        return file;
    }
    file.found = true;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > kLineFileMaxBytes) {
        file.error = too_large(std::to_string(st.st_size));
        ::close(fd);
        return file;
    }
    // the file may grow under us: never more than the bound, whatever its size said
    constexpr std::size_t kChunk = 64 * 1024;
    std::string text;
    text.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kLineFileMaxBytes) + 1);
    char chunk[kChunk];
    // A file of exactly the bound gets one more read, which tells its end from further bytes. The
    // text can pass the bound by at most one chunk.
    while (text.size() <= kLineFileMaxBytes) {
        const ssize_t n = ::read(fd, chunk, kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.error = std::string(std::strerror(errno)) + ": not read";
            break;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (file.error.empty() && text.size() > kLineFileMaxBytes) file.error = too_large("over " + std::to_string(kLineFileMaxBytes));
    if (!file.error.empty()) return file;
    file.text = std::move(text);
    return file;
}

void LineErrors::add(int line, std::string_view what) {
    // Counting goes on past the cap: 23 errors leave 20 listed and "and 3 more".
    if (++count_ <= kLineFileMaxErrors) listed_.push_back(name_ + ":" + std::to_string(line) + ": " + escaped(what));
}

void LineErrors::add_file(std::string_view what) {
    if (++count_ <= kLineFileMaxErrors) listed_.push_back(name_ + ": " + escaped(what));
}

std::vector<std::string> LineErrors::lines() const {
    std::vector<std::string> out = listed_;
    if (count_ > kLineFileMaxErrors) out.push_back(name_ + ": and " + std::to_string(count_ - kLineFileMaxErrors) + " more");
    return out;
}

void LineErrors::print(std::FILE* err, std::string_view prefix) const {
    if (!err) return;
    for (const std::string& line : lines())
        std::fprintf(err, "%.*s%s\n", static_cast<int>(prefix.size()), prefix.data(), line.c_str());
}

int GivenKeys::first_line(const std::string& key, int line) {
    // A repeated key is not noted again, so a third use still gives the first line.
    for (const auto& [k, at] : given_)
        if (k == key) return at;
    given_.emplace_back(key, line);
    return 0;
}

}  // namespace armpanel
