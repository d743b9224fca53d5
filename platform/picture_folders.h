// Where pictures and backgrounds come from when the working folder lacks them: the installed
// copy, then the checkout's. Sequence files are never looked for there.
#pragma once
#include <string>
#include <vector>

namespace armpanel {

// Folders to fall back on, in order; none until set.
void set_picture_folders(std::vector<std::string> folders);

// The path to open for a picture or background named `name`: the name itself when the working
// folder holds it (in any case), when it names a folder, or when no fallback folder holds it;
// else that file in the first fallback folder. The first fallback of a run says on stderr
// which folder is used.
std::string picture_path(const char* name);

}  // namespace armpanel
