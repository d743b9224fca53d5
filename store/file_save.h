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
// Opens a new file without a name in `folder` (O_TMPFILE), or -1 with errno; tests put one in
// its place that a file system without such files would give.
using UnnamedOpener = int (*)(const char* folder, unsigned mode);
extern UnnamedOpener file_open_unnamed;

// Puts `bytes` in the place of the file `name`. The new file is made in the same folder without
// a name where the file system allows (else under NAME.new, the first free of kFreshNames), with
// the old file's permission bits; flushed, named, renamed over the old one, then the folder
// flushed: a save ended at any moment leaves the old file or the new, and nothing beside it.
// A symbolic link to an ordinary file keeps pointing at it: its target is what is replaced.
// Only an ordinary file is replaced: a FIFO, device, socket or folder (or a link to one) is
// left as it is, and so is a read-only file. A file the user may write, in a folder they may
// not, is rewritten in place. False on any failure, with `why` (when given) saying what stopped
// it; the old file is then as it was (unless rewriting it in place failed) and nothing is left.
bool replace_file(const std::string& name, std::string_view bytes, std::string* why = nullptr);

}  // namespace armpanel
