// armpanel-seq: sequence files shown, checked, exported, imported and plotted from the command line.
#pragma once
#include <string>
#include <vector>

namespace armpanel {

// Runs one command (args without the program's name); what it prints goes to `out` and `err`.
// Status 0 on success, 1 when a file has problems or cannot be taken in, 2 on a usage error.
int run_seq(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace armpanel
