// Opening a file from outside the program: open first, then look at what was opened.
#pragma once
#include <string>

namespace armpanel {

// Descriptor of `path` opened for reading, only when it is an ordinary file (a link is
// followed); -1 otherwise. Opened without blocking, so a FIFO or device swapped in under the
// name never holds the program; checked on the open descriptor, never on the name. When `why`
// is given, a refusal says there what the name is ("a FIFO") or the system's reason; errno
// stays ENOENT for a name that does not exist.
int open_ordinary(const char* path, std::string* why = nullptr);

// What a file of this st_mode is, for a message: "a folder", "a FIFO", "a device", "a socket",
// "an ordinary file" or "a link".
const char* file_kind(unsigned mode);

}  // namespace armpanel
