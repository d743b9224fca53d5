/*
 * Ends the process on a signal, on failed allocation or on request, unlinking the file a save has
 * registered. Handlers and ordinary code share two lock-free atomics: that file's path and the
 * signal that waits. A signal arriving while way-out steps remain is recorded and starts an alarm;
 * end_if_signalled then takes the steps and raises it again.
 */
#include "platform/program_end.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <new>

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
    // Inside a handler the raised signal is still blocked, so the default action strikes when the
    // handler returns; the file must be gone by then.
    remove_unfinished();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

const char* program_name = "armpanel";

// Must not return: operator new would call it again and again. It allocates nothing itself.
void on_no_memory() {
    constexpr char kText[] = ": out of memory\n";
    std::size_t length = 0;
    while (program_name[length]) ++length;
    if (::write(STDERR_FILENO, program_name, length) < 0 || ::write(STDERR_FILENO, kText, sizeof kText - 1) < 0) {
        // stderr closed: the status still says it
    }
    end_program_now(1);
}

void on_end_signal(int sig) {
    // SIGTERM with steps waiting: exchange returns 0 and the alarm starts. A SIGINT after it gets
    // SIGTERM back and ends the program at once.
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
    // Each handler blocks the others' signals, so none interrupts another.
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
    // The alarm still runs here, so a step that hangs is cut off.
    take_way_out();
    end_by(sig);
}

EndSignalsHeld::EndSignalsHeld() {
    static_assert(sizeof before_ >= sizeof(sigset_t));
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kEndSignals) sigaddset(&held, sig);
    sigaddset(&held, SIGALRM);  // the way-out steps' deadline ends the program as they do
    ::pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(before_));
}

EndSignalsHeld::~EndSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(before_), nullptr); }

void end_on_no_memory(const char* program) {
    // Keeps the pointer, so the text must outlive later allocations.
    program_name = program;
    std::set_new_handler(on_no_memory);
}

void end_program_now(int status) {
    take_way_out();
    remove_unfinished();
    ::_exit(status);
}

}  // namespace armpanel
