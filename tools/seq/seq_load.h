// A sequence file as the program loads it, with everything in it the program would not keep
// as written: each problem with its line in the file.
#pragma once
#include <string>
#include <vector>

#include "arm/pos.h"

namespace armpanel {

struct Problem {
    long line;  // 1-based line of the file
    std::string text;
};

struct LoadedSequence {
    std::vector<pos> poses;  // what a load into an empty sequence gives
    std::vector<Problem> problems;  // in the order of their lines
    long pose_first_line(int pose) const { return 2 + 8L * pose; }
};

// False, with `error` set, when the file cannot be opened as an ordinary file.
bool load_sequence(const std::string& path, LoadedSequence& loaded, std::string& error);

}  // namespace armpanel
