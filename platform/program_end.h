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

// Takes the way-out steps, removes the unfinished file and ends the process with `status`.
[[noreturn]] void end_program_now(int status);

}  // namespace armpanel
