// A program started from its executable (fork and exec, as a user starts it) on a given set of
// cores, in a given folder, its output thrown away; killed when it goes. Before it runs, the
// entries into one of its functions can be counted with their times (see function_entries.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "bench/function_entries.h"

namespace armpanel {

class LaunchedProgram {
public:
    // cpus: the cores it may run on ("2,3"; empty: any). probe, counted: functions whose entries
    // are timed from the exec on (empty: none).
    LaunchedProgram(const std::vector<std::string>& argv, const std::string& folder, const std::string& cpus,
                    const std::string& probe = {}, const std::string& counted = {});
    ~LaunchedProgram();
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const;
    std::int64_t exec_ns() const { return exec_ns_; }  // when it was let go into exec
    FunctionEntries* entries() { return entries_.get(); }
    FunctionEntries* counted() { return counted_.get(); }

private:
    pid_t pid_ = -1;
    std::int64_t exec_ns_ = 0;
    std::unique_ptr<FunctionEntries> entries_, counted_;
};

// Pins the calling process to the cores of a list such as "2,3" (empty: leaves it).
void pin_to_cpus(const std::string& cpus);
// A child running `body` (never returning) on those cores; killed by the caller.
pid_t fork_pinned(const std::string& cpus, void (*body)());
void kill_and_reap(pid_t pid);

}  // namespace armpanel
