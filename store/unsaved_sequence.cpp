/*
 * Compares the sequence's file text with a remembered copy to tell whether it is unsaved, and on
 * request writes it under a free name. That write leaves the remembered copy alone, so the
 * sequence still counts as unsaved afterwards.
 */
#include "store/unsaved_sequence.h"

#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/file_save.h"
#include "store/sequence_name.h"
#include "store/sequence_text.h"

namespace armpanel {
namespace {

std::string saved_text;  // the text of the file last saved or loaded: none yet

bool taken(const std::string& name) {
    struct stat st {};
    // lstat does not follow links, so even a dangling one takes the name.
    return find_in_current_dir(name.c_str()) || ::lstat(name.c_str(), &st) == 0;
}

}  // namespace

void mark_sequence_saved(const pos* poses, int count) { saved_text = sequence_file_text(poses, count); }

bool sequence_unsaved(const pos* poses, int count) {
    return count > 0 && sequence_file_text(poses, count) != saved_text;
}

std::string unsaved_file_name(int i) {
    if (i == 0) return std::string(kUnsavedBase) + ".men";
    const std::string number = std::to_string(i);
    // Digits push letters out of the base: 10 leaves 8 - 2 = 6 letters, UNSAVE10.
    return std::string(kUnsavedBase).substr(0, static_cast<std::size_t>(kBaseNameMax) - number.size()) + number + ".men";
}

std::string keep_unsaved(const pos* poses, int count, std::string* why) {
    for (int i = 0; i < kUnsavedNames; ++i) {
        const std::string name = unsaved_file_name(i);
        if (taken(name)) continue;
        if (!replace_file(name, sequence_file_text(poses, count), why)) return "";
        return name;
    }
    if (why) *why = unsaved_file_name(0) + " to " + unsaved_file_name(kUnsavedNames - 1) + " all exist";
    return "";
}

}  // namespace armpanel
