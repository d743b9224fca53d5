// The steps of a save that FileReplacement puts together: its leftovers, its new file's name,
// and the rewrite in place.
#pragma once
#include <string>
#include <string_view>

namespace armpanel {

// Removes the new files of saves of `target` whose process has ended and whose lock nobody holds.
void remove_dead_saves(const std::string& target);

// A new file named fresh_name(target, this process), created where nothing held that name (never
// through a link); -1 with errno and why.
int create_fresh(const std::string& target, unsigned mode, std::string& fresh, std::string* why);

// The ordinary file `path` given `bytes` as its contents where it lies, its inode and all it
// carries kept; see FileReplacement.
bool rewrite_in_place(const std::string& path, std::string_view bytes, std::string* why);

bool save_failed(std::string* why, const std::string& text);  // false, with why
std::string system_reason();                                   // errno's text, or "short write"

}  // namespace armpanel
