// Opening a file from outside the program: open first, then look at what was opened.
#pragma once

namespace armpanel {

// Descriptor of `path` opened for reading, only when it is an ordinary file (a link is
// followed); -1 otherwise. Opened without blocking, so a FIFO or device swapped in under the
// name never holds the program; checked on the open descriptor, never on the name.
int open_ordinary(const char* path);

}  // namespace armpanel
