// Reading a sequence file back, replacing the sequence or appending to it.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/dos.h"
#include "store/store.h"

namespace armpanel {

namespace {

// Decimal number at the start of a line: leading blanks, a sign, digits; no digits gives 0.
// Kept modulo 2^32 so that the low bits callers keep are those of the written number.
unsigned long line_value(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
    unsigned long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = (v * 10 + (s[i] - '0')) & 0xFFFFFFFFul;
    return minus ? (0ul - v) & 0xFFFFFFFFul : v;
}

// The lines of the file, whatever their length, up to the most a sequence can use (so a huge
// file costs no more than a full one); CR LF and LF alone both end a line.
constexpr std::size_t kMostLines = 1 + static_cast<std::size_t>(kSequenceLines) * kLineValues;

bool read_lines(const char* name, std::vector<std::string>& lines) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return false;
    std::string cur;
    bool open_line = false;
    for (int c; lines.size() < kMostLines && (c = std::fgetc(f)) != EOF;) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            lines.push_back(cur);
            cur.clear();
            open_line = false;
        } else {
            cur.push_back(static_cast<char>(c));
            open_line = true;
        }
    }
    if (open_line) lines.push_back(cur);  // a last line without its line end
    std::fclose(f);
    return true;
}

int count_of(const std::string& s) {
    const int n = static_cast<short>(line_value(s) & 0xFFFFu);
    return n < 0 ? 0 : n;
}

unsigned char byte_of(const std::string& s) { return static_cast<unsigned char>(line_value(s) & 0xFFu); }

}  // namespace

bool Leggi(const char* nomefile, int app) {
    // only an ordinary file of the current directory, found ignoring case
    const char* real = find_in_current_dir(nomefile);
    std::vector<std::string> lines;
    if (!real || !read_lines(real, lines)) {
        Messaggio(kMsgNotFound);
        return false;
    }

    const int s = app ? nli : 0;
    int n = lines.empty() ? 0 : count_of(lines[0]);
    bool full = false;
    if (s + n > kSequenceLines) {
        n = kSequenceLines - s;
        full = true;
    }
    const int complete = static_cast<int>((lines.size() > 0 ? lines.size() - 1 : 0) / kLineValues);
    const bool incomplete = complete < n;
    if (incomplete) n = complete;

    if (full) Messaggio(kMsgMemoryFull);
    for (int i = 0; i < n; ++i) {
        const std::string* v = &lines[1 + static_cast<std::size_t>(i) * kLineValues];
        pos& r = rec[s + i];
        for (int k = 0; k < 5; ++k) r.a[k] = byte_of(v[k]);
        r.a[5] = byte_of(v[6]);  // v[5] is the reserved line
        r.t = byte_of(v[7]);
    }
    nli = s + n;
    if (!app) {
        pin = 0;
        lis = 0;
    }
    if (incomplete) Messaggio(kMsgIncomplete);
    return true;
}

}  // namespace armpanel
