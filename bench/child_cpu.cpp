/*
 * Measures a function in a forked child by reading its CPU time twice and dividing the difference
 * by the wall time between. The child is checked for life before each reading, so one that ended
 * early gives an error instead of a figure. After a successful fork, the child is killed and
 * reaped before the result is returned.
 */
#include "bench/child_cpu.h"

#include "bench/proc_stats.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace armpanel {
namespace {

// Zero means the child has not ended. Once it has, this call reaps it, and later calls get -1,
// which also counts as ended.
bool still_running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

}  // namespace

ChildCpu measure_child_cpu(void (*body)(), double settle_s, double measure_s,
                           const std::function<void(double)>& during) {
    const pid_t pid = ::fork();
    if (pid < 0) return {false, "fork failed", 0, 0, 0};
    if (pid == 0) {
        body();
        std::_Exit(0);
    }
    using clock = std::chrono::steady_clock;
    std::this_thread::sleep_for(std::chrono::duration<double>(settle_s));
    ChildCpu result{false, "", 0, 0, 0};
    const long long cpu0 = still_running(pid) ? proc_stats(pid).cpu_ns : -1;
    const auto t0 = clock::now();
    if (cpu0 < 0) {
        result.error = "the program ended before it could be measured";
    } else {
        if (during) {
            for (double s = 0; s < measure_s; s = std::chrono::duration<double>(clock::now() - t0).count()) during(s);
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(measure_s));
        }
        const ProcStats end = still_running(pid) ? proc_stats(pid) : ProcStats{};
        const long long cpu1 = end.cpu_ns;
        const long rss_kb = end.resident_kb;
        const long threads = end.threads;
        // Both times are in nanoseconds: 0.5 s of CPU over 5 s of wall time gives 10, and several
        // busy threads can pass 100.
        const double wall_ns = std::chrono::duration<double, std::nano>(clock::now() - t0).count();
        if (cpu1 < 0)
            result.error = "the program ended while it was measured";
        else
            result = {true, "", static_cast<double>(cpu1 - cpu0) / wall_ns * 100.0, static_cast<double>(rss_kb) / 1024.0,
                      static_cast<int>(threads)};
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
}

}  // namespace armpanel
