// Ending the program at once, from a signal or a lost desktop, with nothing left behind: the
// file a save is making is removed, and the descriptors (a serial port too) go with the process.
// Only async-signal-safe calls are made; no destructor runs.
#pragma once

namespace armpanel {

// The file a save has named but not yet put in place (nullptr: none); removed if the program is
// ended before it is. The text must stay valid while set.
void set_unfinished_file(const char* path);

// SIGPIPE ignored (a closed stderr never ends the program); SIGTERM, SIGINT and SIGHUP remove the
// unfinished file, then end the program as the signal would.
void handle_end_signals();

// Removes the unfinished file and ends the process with `status`.
[[noreturn]] void end_program_now(int status);

}  // namespace armpanel
