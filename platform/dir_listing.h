// The names a folder holds, read once and read again only when the folder changes: looking a
// name up, in any case, costs the same in a folder of 200,000 files as in an empty one.
#pragma once
#include <string>
#include <vector>

namespace armpanel {

// The names in the current folder (no "." or ".."), in no particular order; listed again when
// the folder is another, or its modification time moved, or it changed less than 2 s before it
// was listed (a change within one tick of the file system's clock can leave the time as it was).
const std::vector<std::string>& current_folder_names();

// The names in the current folder equal to `name` ignoring case, sorted.
std::vector<std::string> current_folder_names_like(const std::string& name);

}  // namespace armpanel
