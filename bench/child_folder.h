// A benchmark's child process in a scratch working folder of its own that holds the shipped
// pictures and backgrounds, its stdout (the program's text-screen messages) muted.
#pragma once

namespace armpanel {

void enter_child_folder(const char* tag);

}  // namespace armpanel
