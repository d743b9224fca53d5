// The moments a process enters a function of its executable, taken by the kernel (a uprobe
// through perf_event_open, no tracing file system needed), on the monotonic clock: passes of a
// main loop timed from outside the program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace armpanel {

class FunctionEntries {
public:
    // For `pid`, which is about to exec `executable`; counting starts at the exec.
    FunctionEntries(pid_t pid, const std::string& executable, const std::string& symbol);
    ~FunctionEntries();
    FunctionEntries(const FunctionEntries&) = delete;
    FunctionEntries& operator=(const FunctionEntries&) = delete;

    // Empty when entries are being taken, else why not.
    const std::string& error() const { return error_; }
    // The entries taken since the last call (ns on the monotonic clock).
    std::vector<std::int64_t> take();

private:
    int fd_ = -1;
    void* ring_ = nullptr;
    std::size_t ring_bytes_ = 0;
    std::string error_;
};

// Where a symbol's code lies in its ELF file (what a uprobe is placed at), or -1.
long long symbol_file_offset(const std::string& executable, const std::string& symbol);

}  // namespace armpanel
