/*
 * Sums CPU time and context switches over the threads listed in a process's task folder, then
 * reads memory and thread count once for the whole process, all through one label scanner.
 */
#include "bench/proc_stats.h"

#include <filesystem>
#include <fstream>

namespace armpanel {
namespace {

long field_of(std::ifstream& in, const std::string& name) {
    std::string key;
    while (in >> key) {
        long value = -1;
        // The whole label must match: "Pss" finds "Pss:" but passes over "Pss_Anon:".
        if (key == name + ":" && in >> value) return value;
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

long field_in(const std::filesystem::path& status, const std::string& name) {
    std::ifstream in(status);
    return field_of(in, name);
}

}  // namespace

long status_field(pid_t pid, const std::string& name) {
    return field_in("/proc/" + std::to_string(pid) + "/status", name);
}

ProcStats proc_stats(pid_t pid) {
    namespace fs = std::filesystem;
    ProcStats s;
    std::error_code ec;
    long long cpu = 0;
    bool any = false;
    // With `ec`, a folder that can't be opened gives an empty loop, not an exception.
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long ns = 0;
        // A thread may exit after being listed; its unreadable file is skipped.
        if (!(in >> ns)) continue;
        cpu += ns;
        any = true;
        s.switches += field_in(task.path() / "status", "voluntary_ctxt_switches") +
                      field_in(task.path() / "status", "nonvoluntary_ctxt_switches");
    }
    // Tells no readable thread from zero CPU time: cpu_ns stays -1.
    if (!any) return s;
    s.cpu_ns = cpu;
    s.resident_kb = status_field(pid, "VmRSS");
    s.proportional_kb = field_in("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss");
    s.threads = status_field(pid, "Threads");
    return s;
}

}  // namespace armpanel
