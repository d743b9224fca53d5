// The text of a sequence file, one value a line: read back in bounded memory, and written.
// Pure: no messages, no program state; the program's Leggi and Scrivi and the tools share it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/pos.h"
#include "state/state.h"

namespace armpanel {

constexpr int kLineValues = 8;                   // file lines per pose: six axes, the reserved 0, the time
constexpr int kReadPoses = kSequenceLines + 1;   // one more than a sequence holds tells a file that cannot fit
constexpr std::size_t kReadChunkBytes = 64 * 1024;  // what one read takes from the file

// What a sequence file holds, as far as a sequence can use it.
struct SequenceText {
    bool has_count = false;  // the file's first line holds a number (junk is no count: nothing to load)
    int count = 0;           // the number it gives: low 16 bits as signed, a negative one reads as 0
    int whole = 0;           // whole poses read: the count's, cut at kReadPoses or where the file ends
    pos poses[kReadPoses]{}; // the first `whole` of them

    // The file ends before the poses its count promises (as far as they are read).
    bool cut_short() const { return !has_count || whole < (count < kReadPoses ? count : kReadPoses); }
};

// Reads the text piece by piece and keeps only the value of each line, whatever its length.
// A line is a decimal number after leading blanks and a sign; text without digits gives 0.
// CR LF and LF alone both end a line; a last line without its line end still counts.
class SequenceParser {
public:
    explicit SequenceParser(SequenceText& out);
    void feed(const char* data, std::size_t size);
    void finish();  // the end of the file
    bool done() const { return done_; }  // nothing more of the file is needed

private:
    enum class At { lead, sign, digits, rest };
    void end_line();

    SequenceText& out_;
    At at_ = At::lead;
    bool minus_ = false;
    bool open_ = false;        // characters since the last line end
    bool digits_ = false;      // the current line has shown a digit
    std::uint32_t value_ = 0;  // modulo 2^32: the low bits kept are those of the number written
    long line_ = 0;            // lines ended so far
    bool done_ = false;
};

// The file behind `fd`, read as far as the parser needs; false on a read error.
bool read_sequence(int fd, SequenceText& out);

// The file text of these poses: the count, then a0..a4, 0, a5, t each, " %d " and CR LF a line.
std::string sequence_file_text(const pos* poses, int count);

}  // namespace armpanel
