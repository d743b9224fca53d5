/*
 * Parses a sequence file from chunks of bytes and formats poses as file text. read_sequence passes
 * each chunk to SequenceParser::feed, which moves through the states of a line and calls end_line
 * at each LF to store the value. All progress is kept in members, so a chunk may end anywhere,
 * even between a sign and its digits. finish must follow the last chunk to convert a line without
 * a line end.
 */
#include "store/sequence_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace armpanel {

namespace {

// The range from tab to CR includes LF, so feed tests for LF before skipping blanks.
bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SequenceParser::SequenceParser(SequenceText& out) : out_(out) { out_ = SequenceText{}; }

void SequenceParser::feed(const char* data, std::size_t size) {
    const char* p = data;
    const char* const end = data + size;
    while (p < end && !done_) {
        open_ = true;
        if (*p == '\n') {
            ++p;
            end_line();
            continue;
        }
        switch (at_) {
        case At::lead:
            while (p < end && *p != '\n' && blank(*p)) ++p;
            if (p == end || *p == '\n') break;
            if (*p == '+' || *p == '-') minus_ = *p++ == '-';
            // Taken with or without a sign; the next character, perhaps in the next chunk, decides
            // whether a number follows.
            at_ = At::sign;
            break;
        case At::sign:
            digits_ = digit(*p);
            at_ = digits_ ? At::digits : At::rest;
            if (!digits_ && line_ == 0) done_ = true;  // no count: the rest of the file cannot matter
            break;
        case At::digits:
            // Unsigned arithmetic wraps modulo 2^32, which leaves the low bits used by end_line
            // correct for a number of any length.
            for (; p < end && digit(*p); ++p) value_ = value_ * 10u + static_cast<std::uint32_t>(*p - '0');
            if (p < end) at_ = At::rest;
            break;
        case At::rest:  // the value is complete: straight to the line end
            p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            // The state stays at rest, so the next chunk goes on looking for the line end.
            if (!p) return;
            break;
        }
    }
}

void SequenceParser::finish() {
    // open_ is set by any byte and cleared by end_line, so a file ending in LF gains no extra line
    // here.
    if (open_ && !done_) end_line();
    done_ = true;
}

void SequenceParser::end_line() {
    const std::uint32_t v = minus_ ? 0u - value_ : value_;
    if (line_ == 0) {
        const int n = static_cast<std::int16_t>(v & 0xFFFFu);
        out_.has_count = digits_;
        out_.count = n < 0 ? 0 : n;
    } else {
        const long i = line_ - 1;
        pos& p = out_.poses[i / kLineValues];
        const auto byte = static_cast<unsigned char>(v & 0xFFu);
        switch (i % kLineValues) {
        case 5: break;  // the reserved line
        case 6: p.a[5] = byte; break;
        // The time is a pose's last value, so whole counts only poses whose lines have all
        // arrived.
        case 7: p.t = byte; ++out_.whole; break;
        default: p.a[i % kLineValues] = byte; break;
        }
    }
    ++line_;
    at_ = At::lead;
    minus_ = false;
    open_ = false;
    digits_ = false;
    value_ = 0;
    // Checked after each line, so feed ignores whatever follows once the result is no longer cut
    // short.
    if (!out_.cut_short()) done_ = true;
}

bool read_sequence(int fd, SequenceText& out) {
    SequenceParser parser(out);
    std::vector<char> chunk(kReadChunkBytes);
    while (!parser.done()) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        // A read error returns without finish, leaving in out what was parsed so far.
        if (got < 0) return false;
        if (got == 0) break;
        parser.feed(chunk.data(), static_cast<std::size_t>(got));
    }
    parser.finish();
    return true;
}

std::string sequence_file_text(const pos* poses, int count) {
    std::string out;
    const auto put = [&out](int v) {
        char line[16];
        const int n = std::snprintf(line, sizeof line, " %d \r\n", v);
        out.append(line, static_cast<std::size_t>(n));
    };
    put(count);
    for (int i = 0; i < count; ++i) {
        const pos& r = poses[i];
        for (int k = 0; k < 5; ++k) put(r.a[k]);
        put(0);
        put(r.a[5]);
        put(r.t);
    }
    return out;
}

}  // namespace armpanel
