// One run of armpanel-seq in the test's process: its status and what it printed.
#pragma once
#include <string>
#include <vector>

#include "tools/seq/seq_cli.h"

namespace armpanel {

struct Outcome {
    int status;
    std::string out, err;
};

inline Outcome seq(const std::vector<std::string>& args) {
    Outcome r{};
    r.status = run_seq(args, r.out, r.err);
    return r;
}

}  // namespace armpanel
