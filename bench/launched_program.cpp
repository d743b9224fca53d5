/*
 * Starts an executable in a forked child that is held on a pipe until the parent has attached its
 * probes. One byte through the pipe lets the child go into exec; a failed chdir or read before
 * that ends it with 126, a failed exec with 127. The destructor drops the probes, then kills and
 * reaps the child.
 */
#include "bench/launched_program.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/window/real_clock.h"

namespace armpanel {

void pin_to_cpus(const std::string& cpus) {
    if (cpus.empty()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    std::stringstream in(cpus);
    for (std::string one; std::getline(in, one, ',');) CPU_SET(static_cast<unsigned>(std::atoi(one.c_str())), &set);
    ::sched_setaffinity(0, sizeof set, &set);
}

pid_t fork_pinned(const std::string& cpus, void (*body)()) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        pin_to_cpus(cpus);
        body();
        std::_Exit(0);
    }
    return pid;
}

void kill_and_reap(pid_t pid) {
    // A pid of 0 or -1 would make kill signal the whole process group or every process it may
    // reach.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

LaunchedProgram::LaunchedProgram(const std::vector<std::string>& argv, const std::string& folder,
                                 const std::string& cpus, const std::string& probe, const std::string& counted) {
    int go[2];
    if (argv.empty() || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(go[1]);
        pin_to_cpus(cpus);
        if (::chdir(folder.c_str()) != 0) std::_Exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        char byte = 0;
        // The read also returns without a byte if the parent dies, as the child closed its own
        // write end above.
        if (::read(go[0], &byte, 1) != 1) std::_Exit(126);  // the parent has set up its probes
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        std::_Exit(127);
    }
    ::close(go[0]);
    if (pid_ > 0 && !probe.empty()) entries_ = std::make_unique<FunctionEntries>(pid_, argv[0], probe);
    if (pid_ > 0 && !counted.empty()) counted_ = std::make_unique<FunctionEntries>(pid_, argv[0], counted);
    // Taken before the byte is sent, so times counted from here include the child's wake-up and
    // the exec.
    exec_ns_ = RealClock::monotonic_ns();
    const char byte = 1;
    if (::write(go[1], &byte, 1) != 1) {
        // the child is gone: running() says so
    }
    ::close(go[1]);
}

LaunchedProgram::~LaunchedProgram() {
    entries_.reset();
    counted_.reset();
    kill_and_reap(pid_);
}

bool LaunchedProgram::running() const {
    int status = 0;
    return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
}

}  // namespace armpanel
