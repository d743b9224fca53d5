/*
 * Converts sequence files to poses and back. LineReader::next reduces each line to a FileLine,
 * count_of and byte_of cut its number to the width kept, and read_sequence builds poses from
 * these, showing each line to the observer if there is one. sequence_text lays values out in the
 * order read_sequence takes them, and replace_file puts bytes on disk through file_write.
 */
#include "store/sequence_file.h"

#include <cctype>

#include "core/state.h"
#include "store/store.h"

namespace armpanel {

namespace {

constexpr const char* kNewFileSuffix = ".new";  // the file being written until it is complete

// CR counts as blank, so the CR of a CR LF ending leaves a number plain.
bool blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

void put_value(std::string& out, int v) {
    // The longest 32-bit value, -2147483648, needs 15 characters here and the terminator fills the
    // sixteenth.
    char line[16];
    const int n = std::snprintf(line, sizeof line, " %d \r\n", v);
    out.append(line, static_cast<std::size_t>(n));
}

}  // namespace

bool LineReader::next(FileLine& line) {
    // The state only moves forward: "1 2" reads as 1, and its second digit leads to other, so the
    // line is not plain.
    enum { lead, sign, digits, trail, other } at = lead;
    line = FileLine{};
    bool minus = false, any = false, pending_cr = false;
    unsigned long v = 0, magnitude = 0;  // magnitude stops growing past the byte range
    int c;
    while ((c = std::fgetc(f_)) != EOF && c != '\n') {
        any = true;
        // A CR is held back until another character follows it, which keeps the one before the
        // line end out of shown.
        if (pending_cr && line.shown.size() < kShownLineChars) line.shown.push_back('\r');
        pending_cr = c == '\r';
        if (!pending_cr && line.shown.size() < kShownLineChars) line.shown.push_back(static_cast<char>(c));
        const bool digit = c >= '0' && c <= '9';
        if (at == lead && blank(c)) continue;
        if (at == lead && (c == '+' || c == '-')) {
            minus = c == '-';
            at = sign;
        } else if ((at == lead || at == sign || at == digits) && digit) {
            at = digits;
            line.digits = true;
            v = (v * 10 + static_cast<unsigned long>(c - '0')) & 0xFFFFFFFFul;
            // Unlike v, this cannot wrap: 4294967297 leaves 1 in v, but magnitude stops at 429 and
            // in_byte stays false.
            if (magnitude <= kAxisMax) magnitude = magnitude * 10 + static_cast<unsigned long>(c - '0');
        } else if ((at == digits || at == trail) && blank(c)) {
            at = trail;
        } else {
            at = other;
        }
    }
    // An empty line still counts as a line; only an end of file with nothing before it stops the
    // reader.
    if (!any && c == EOF) return false;
    line.number = ++lines_;
    line.low = minus ? (0ul - v) & 0xFFFFFFFFul : v;
    line.plain = at == digits || at == trail;
    // A minus sign is accepted only before zero, so "-0" is in range.
    line.in_byte = line.plain && (!minus || magnitude == 0) && magnitude <= kAxisMax;
    return true;
}

int count_of(const FileLine& line) {
    // 65546 gives 10, while 40000 turns negative and gives 0.
    const int n = static_cast<short>(line.low & 0xFFFFu);
    return n < 0 ? 0 : n;
}

unsigned char byte_of(const FileLine& line) { return static_cast<unsigned char>(line.low & 0xFFu); }

SequenceRead read_sequence(LineReader& lines, LineObserver* observer) {
    SequenceRead read;
    FileLine line;
    if (!lines.next(line)) {
        read.ended_early = true;
        return read;
    }
    if (observer) observer->seen(line, LineRole::count, -1, -1);
    read.count = count_of(line);
    // Only the loop is limited; read.count keeps the count the file stated.
    const int wanted = read.count < kSequenceLines ? read.count : kSequenceLines;
    for (int i = 0; i < wanted; ++i) {
        pos p{};
        for (int k = 0; k < kLineValues; ++k) {
            // A pose cut off here is dropped, though the observer has already seen its lines.
            if (!lines.next(line)) {
                read.ended_early = true;
                return read;
            }
            // five axes, the reserved line, axis 5, the time
            const LineRole role = k < 5 || k == 6 ? LineRole::axis : k == 5 ? LineRole::reserved : LineRole::time;
            const int axis = k < 5 ? k : k == 6 ? 5 : -1;
            if (observer) observer->seen(line, role, i, axis);
            if (role == LineRole::axis) p.a[axis] = byte_of(line);
            if (role == LineRole::time) p.t = byte_of(line);
        }
        read.poses.push_back(p);
    }
    return read;
}

std::string sequence_text(const pos* poses, int count) {
    std::string out;
    put_value(out, count);
    for (int i = 0; i < count; ++i) {
        const pos& r = poses[i];
        for (int k = 0; k < 5; ++k) put_value(out, r.a[k]);
        put_value(out, 0);
        put_value(out, r.a[5]);
        put_value(out, r.t);
    }
    return out;
}

bool replace_file(const std::string& target, const std::string& bytes) {
    const std::string fresh = target + kNewFileSuffix;
    bool ok = false;
    if (std::FILE* f = std::fopen(fresh.c_str(), "wb")) {
        ok = file_write(bytes.data(), bytes.size(), f) == bytes.size();
        // The close runs even after a failed write, and its result counts because buffered bytes
        // may fail only then.
        ok = (std::fclose(f) == 0) && ok;
        ok = ok && std::rename(fresh.c_str(), target.c_str()) == 0;
        if (!ok) std::remove(fresh.c_str());
    }
    return ok;
}

}  // namespace armpanel
