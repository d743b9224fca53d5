// Line-based text files from outside the program (settings and scripts): read only when they
// are ordinary files of bounded size, split into words at any white space, `#` starting a
// comment anywhere; errors named by file and line, control bytes escaped, their list capped.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/escaped.h"

namespace armpanel {

constexpr std::size_t kLineFileMaxBytes = 1024 * 1024;  // a larger file is refused, not read
constexpr int kLineFileMaxErrors = 20;                  // errors listed; the rest are counted

// One line holding at least one word, its comment and line end left out.
struct TextLine {
    int number = 0;                       // 1-based
    std::string_view text;                // the line from its first word to the end of its last
    std::vector<std::string_view> words;  // pieces of `text` between white space

    // What follows word `i` and the one separator after it, up to the comment ("" if nothing).
    std::string_view after_word(std::size_t i) const;
};

// Space, tab, CR, LF, form feed and vertical tab.
bool is_line_space(char c);

// The lines of `text` that hold a word, in order; every view points into `text`.
std::vector<TextLine> text_lines(std::string_view text);

// What reading a line file found.
struct LineFile {
    bool found = false;  // false: no such file (not an error: the defaults hold)
    std::string text;
    std::string error;   // non-empty when the file is there but was not read: why
    bool ok() const { return error.empty(); }
};

// Reads `path`: only an ordinary file (a link is followed), at most kLineFileMaxBytes, opened
// without blocking so a FIFO or device under the name never holds the program.
LineFile read_line_file(const std::string& path);

// The errors of one file, as "NAME:LINE: what", listed up to kLineFileMaxErrors, then counted.
class LineErrors {
public:
    explicit LineErrors(std::string_view name) : name_(escaped(name)) {}
    void add(int line, std::string_view what);
    // An error about the whole file: "NAME: what".
    void add_file(std::string_view what);
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The listed errors, then "NAME: and N more" when some were left out.
    std::vector<std::string> lines() const;
    void print(std::FILE* err, std::string_view prefix = {}) const;

private:
    std::string name_;
    std::vector<std::string> listed_;
    int count_ = 0;
};

// The settings a file gives, so that one given twice is told: the line each was first given on.
class GivenKeys {
public:
    // 0 the first time `key` is given (it is noted at `line`); else the line it was first given on.
    int first_line(const std::string& key, int line);

private:
    std::vector<std::pair<std::string, int>> given_;
};

}  // namespace armpanel
