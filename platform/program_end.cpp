/*
 * Holds the path of the file in the making in one atomic pointer, which a signal handler or a
 * direct end of the program takes and unlinks before the process goes.
 */
#include "platform/program_end.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace armpanel {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<const char*> unfinished{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

void remove_unfinished() {
    // exchange gives the path to one caller only, so a signal arriving during the removal does not
    // unlink it again.
    if (const char* path = unfinished.exchange(nullptr)) ::unlink(path);
}

// sig is blocked while its handler runs, so the raised signal waits until the handler returns and
// then takes the default action.
void on_end_signal(int sig) {
    remove_unfinished();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

void set_unfinished_file(const char* path) { unfinished.store(path); }

void handle_end_signals() {
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : kEndSignals) sigaddset(&action.sa_mask, sig);
    for (int sig : kEndSignals) ::sigaction(sig, &action, nullptr);
}

void end_program_now(int status) {
    remove_unfinished();
    ::_exit(status);
}

}  // namespace armpanel
