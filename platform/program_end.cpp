#include "platform/program_end.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/way_out.h"

namespace armpanel {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<const char*> unfinished{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");
std::atomic<int> pending{0};  // the end signal that waits for the way-out steps
static_assert(std::atomic<int>::is_always_lock_free, "written from a signal handler");

void remove_unfinished() {
    if (const char* path = unfinished.exchange(nullptr)) ::unlink(path);
}

// Only async-signal-safe calls.
void end_by(int sig) {
    remove_unfinished();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void on_end_signal(int sig) {
    if (!way_out_has_steps() || pending.exchange(sig) != 0) return end_by(sig);
    ::alarm(kWayOutSeconds);
}

void on_way_out_overdue(int) {
    if (const int sig = pending.load()) end_by(sig);
}

}  // namespace

void set_unfinished_file(const char* path) { unfinished.store(path); }

void handle_end_signals() {
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (int sig : kEndSignals) sigaddset(&action.sa_mask, sig);
    sigaddset(&action.sa_mask, SIGALRM);
    action.sa_handler = on_end_signal;
    for (int sig : kEndSignals) ::sigaction(sig, &action, nullptr);
    action.sa_handler = on_way_out_overdue;
    ::sigaction(SIGALRM, &action, nullptr);
}

void end_if_signalled() {
    const int sig = pending.load();
    if (sig == 0) return;
    take_way_out();
    end_by(sig);
}

void end_program_now(int status) {
    take_way_out();
    remove_unfinished();
    ::_exit(status);
}

}  // namespace armpanel
