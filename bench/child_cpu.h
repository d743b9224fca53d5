// CPU use of a function run in a child process, over some seconds of wall time.
#pragma once
#include <string>

namespace armpanel {

struct ChildCpu {
    bool ok;
    std::string error;   // why there is no figure
    double core_percent; // CPU time of the child over wall time, in % of one core
};

// Forks, runs `body` (which should never return) in the child, lets it settle for `settle_s`,
// then measures its CPU time over `measure_s` and kills it.
ChildCpu measure_child_cpu(void (*body)(), double settle_s, double measure_s);

}  // namespace armpanel
