// Replacing a file with new contents: all of it or nothing, on disk before it counts as saved,
// and the old file's place, permission bits and links kept.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace armpanel {

constexpr int kFreshNames = 10;  // NAME.new, NAME.new1 ... NAME.new9: names tried for the new file

// Every write of new contents goes through this (bytes written, or -1); tests put a failing
// one in its place.
using FileWriter = long (*)(int fd, const void* data, std::size_t size);
extern FileWriter file_write;
// Every flush to disk, of the new file and then of its folder, goes through this (0 on success).
using FileSync = int (*)(int fd);
extern FileSync file_sync;

// Puts `bytes` in the place of the file `name`. The new file is created beside the one it
// replaces, under a name that did not exist, with the old file's permission bits; flushed, then
// renamed over it, then the folder flushed. A symbolic link to an ordinary file keeps pointing
// at it: its target is what is replaced. A read-only file is not replaced. False on any failure,
// with the old file as it was and nothing left behind.
bool replace_file(const std::string& name, std::string_view bytes);

}  // namespace armpanel
