// `armpanel FILE.men`: the program starts in the file's folder with the file loaded, by the keys
// a user would press (F8, F5, its name typed, Enter to end the typing, Enter to load).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

namespace armpanel {

struct StartFile {
    std::string folder;  // where the program is to work
    std::string name;    // the base name the load dialog is given; empty: not loadable by name
    std::string why_not; // when name is empty, why the file cannot be loaded by its name
};

// Whether a word of the command line names a sequence file: it ends in ".men", in any case.
bool names_sequence_file(std::string_view word);

// Checks that `path` is an ordinary sequence file and splits it into its folder and base name.
// False, with the reason in `error`, when there is no such file; a file the load dialog cannot
// take by name (NAME not 1 to 8 of the characters a DOS name allows) gives true with why_not set.
bool find_start_file(const std::string& path, StartFile& out, std::string& error);

// The strokes that load `name` from the edit screen's load dialog into the empty sequence at start.
std::vector<KeyCode> load_strokes(const std::string& name);

}  // namespace armpanel
