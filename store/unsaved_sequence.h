// Lines not saved since the last save or load, and the file they are kept in when the program
// ends with them.
#pragma once
#include <string>

#include "state/pos.h"

namespace armpanel {

constexpr char kUnsavedBase[] = "UNSAVED";
constexpr int kUnsavedNames = 1000;  // names tried for the file

// The sequence is what is now on disk: just saved, or just loaded in place of the sequence.
void mark_sequence_saved(const pos* poses, int count);
// The sequence holds lines and differs from what was last saved or loaded (nothing, at start).
bool sequence_unsaved(const pos* poses, int count);

// Name `i` of the file for unsaved lines: UNSAVED.men, UNSAVED1.men ... UNSAVED9.men,
// UNSAVE10.men ...: a base of at most 8 characters, which the Load dialog lists.
std::string unsaved_file_name(int i);

// Saves the sequence under the first of those names that the working folder does not hold in
// any case; the name, or "" with `why` when nothing could be written.
std::string keep_unsaved(const pos* poses, int count, std::string* why);

}  // namespace armpanel
