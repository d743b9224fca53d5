// Ending the program from a signal or a lost desktop, with nothing left behind and nothing lost:
// the way-out steps (platform/way_out.h) are taken first, the file a save is making is removed,
// and the descriptors (a serial port too) go with the process. No destructor runs.
#pragma once

namespace armpanel {

constexpr unsigned kWayOutSeconds = 3;  // after an end signal, the longest the steps may take

// The file a save has named but not yet put in place (nullptr: none); removed if the program is
// ended before it is. The text must stay valid while set.
void set_unfinished_file(const char* path);

// SIGPIPE ignored (a closed stderr never ends the program). SIGTERM, SIGINT and SIGHUP end the
// program as the signal would, after removing the unfinished file: at once while no way-out step
// waits; else at the program's next end_if_signalled, once the steps are taken, or kWayOutSeconds
// after the signal if it never gets there (or at a second end signal).
void handle_end_signals();

// Where the program stops to wait or to poll: ends it here if an end signal came.
void end_if_signalled();

// While one lives, SIGTERM, SIGINT, SIGHUP and the way-out steps' deadline wait: a save names,
// renames or rewrites a file and registers what it made as one step, so an end signal never
// finds it half done.
class EndSignalsHeld {
public:
    EndSignalsHeld();
    ~EndSignalsHeld();
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

private:
    unsigned long long before_[16];  // the signal mask it puts back (a sigset_t)
};

// Memory that cannot be had ends the program at once, with "PROGRAM: out of memory" on stderr
// and status 1 (the unfinished file removed), wherever it was asked for.
void end_on_no_memory(const char* program);

// Takes the way-out steps, removes the unfinished file and ends the process with `status`.
[[noreturn]] void end_program_now(int status);

}  // namespace armpanel
