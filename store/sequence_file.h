// Sequence files apart from the dialogs: the value each line reads as, the poses a file yields,
// the bytes the writer makes and the replacement of the old file by the new one. The program's
// reader and writer and the sequence tool all go through these.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "arm/pos.h"

namespace armpanel {

constexpr int kShownLineChars = 24;  // characters of a line kept to show it in a message

// One line of a sequence file as the reader converts it: leading blanks, a sign, decimal
// digits up to the first other character; text without digits reads as 0.
struct FileLine {
    long number = 0;        // 1-based line number in the file
    unsigned long low = 0;  // the number modulo 2^32, whose low bits the values keep
    bool digits = false;    // held at least one digit
    bool plain = false;     // nothing but blanks around an optional sign and the digits
    bool in_byte = false;   // a plain number from 0 to 255
    std::string shown;      // the line's first characters, without its line end
};

// Reads a file a line at a time, keeping only what each line reads as, so a line of any
// length costs no memory; CR LF and LF alone both end a line.
class LineReader {
public:
    explicit LineReader(std::FILE* f) : f_(f) {}
    bool next(FileLine& line);  // false at the end of the file
    long lines_read() const { return lines_; }

private:
    std::FILE* f_;
    long lines_ = 0;
};

// The count keeps the low 16 bits as a signed number, a negative one counting as 0; a pose
// value keeps the low 8 bits (300 reads as 44, -1 as 255).
int count_of(const FileLine& line);
unsigned char byte_of(const FileLine& line);

// Where a line stands in the file.
enum class LineRole { count, axis, reserved, time };
struct LineObserver {
    virtual ~LineObserver() = default;
    virtual void seen(const FileLine& line, LineRole role, int pose, int axis) = 0;
};

// What a file yields: its count and the whole poses that follow, no more than the count nor
// than a sequence holds; the reader stops there.
struct SequenceRead {
    int count = 0;
    std::vector<pos> poses;
    bool ended_early = false;  // the file ended before the poses the count promised
};
SequenceRead read_sequence(LineReader& lines, LineObserver* observer = nullptr);

// The whole file the writer makes for these poses: one value a line, " %d " and CR LF, the
// reserved 0 before axis 5.
std::string sequence_text(const pos* poses, int count);

// Replaces `target` with `bytes` only once the whole new file is on disk; false, with the old
// file untouched and nothing left beside it, on any failure.
bool replace_file(const std::string& target, const std::string& bytes);

}  // namespace armpanel
