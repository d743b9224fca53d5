// What the kernel counts for a process, read from /proc: CPU time, context switches (each a
// sleep and a wake-up, or a preemption), resident and proportional memory and threads.
#pragma once
#include <string>

#include <sys/types.h>

namespace armpanel {

struct ProcStats {
    long long cpu_ns = -1;        // on the CPU, every thread; -1 when the process is gone
    long long switches = 0;       // voluntary and involuntary context switches, every thread
    long resident_kb = -1;
    long proportional_kb = -1;    // PSS: pages shared with other processes counted in shares
    long threads = -1;
};

ProcStats proc_stats(pid_t pid);
// A "Name:   value" line of /proc/PID/status, or -1.
long status_field(pid_t pid, const std::string& name);

}  // namespace armpanel
