// CPU use, memory and threads of a function run in a child process, over some seconds of wall time.
#pragma once
#include <functional>
#include <string>

namespace armpanel {

struct ChildCpu {
    bool ok;
    std::string error;    // why there is no figure
    double core_percent;  // CPU time of the child over wall time, in % of one core
    double resident_mb;   // resident memory at the end of the measurement
    int threads;          // threads at the end of the measurement
};

// Forks, runs `body` (which should never return) in the child, lets it settle for `settle_s`,
// then measures it over `measure_s` and kills it. While measuring, `during` (if set) is called
// over and over with the seconds measured so far; it should return within a few milliseconds.
ChildCpu measure_child_cpu(void (*body)(), double settle_s, double measure_s,
                           const std::function<void(double)>& during = {});

}  // namespace armpanel
