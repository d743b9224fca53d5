// Sequences as CSV and JSON text, and CSV back into poses the program can hold.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "arm/pos.h"

namespace armpanel {

constexpr int kCsvLineMax = 256;  // characters of a CSV line, its line end aside

// Header "line,ax0,ax1,ax2,ax3,ax4,ax5,time" and a row per pose, the line counted from 0.
std::string csv_text(const std::vector<pos>& poses);
// {"count": N, "lines": [{"line": 0, "axes": [a0, ..., a5], "time": t}, ...]}
std::string json_text(const std::vector<pos>& poses);

// Reads CSV with that header (the line column may be left out). False, with "line N: ..." in
// `error`, for anything the program could not hold: more than 500 poses, a value that is not
// a whole number from 0 to 255, a row of the wrong shape, a line column out of order.
bool parse_csv(std::FILE* f, std::vector<pos>& poses, std::string& error);

}  // namespace armpanel
