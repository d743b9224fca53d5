// armpanel-seq: sequence files shown, checked, exported, imported and plotted from the command line.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace armpanel {

// Runs one command (args without the program's name); what it prints goes to `out` and `err`.
// Status 0 on success, 1 when a file has problems or cannot be taken in, 2 on a usage error.
int run_seq(const std::vector<std::string>& args, std::string& out, std::string& err);

// Puts a run's `out` on `to_out`, then `err` on `to_err`; gives the run's status, or 1 with the
// reason on `to_err` when `to_out` did not take all of `out`.
int print_seq(int status, const std::string& out, std::string err, std::FILE* to_out, std::FILE* to_err);

}  // namespace armpanel
