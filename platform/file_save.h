// The one writer of every file a program makes: a sequence, a picture, a settings file, a log.
// New contents replace a file all at once or not at all, on disk before they count as written,
// with the old file's place, permission bits, owner, group, extended attributes and links kept.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/kept_copies.h"

namespace armpanel {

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
// Makes sure of the room for `size` bytes in an open file, its size and bytes untouched (0, or
// -1 with errno); a file system that cannot say gives EOPNOTSUPP.
using FileAllocator = int (*)(int fd, long long size);
extern FileAllocator file_allocate;

// A file this run reads from: no write replaces it (`plot x.men -o x.men` keeps the sequence).
void note_input_file(int fd);
// The run is over (a command of a tool run in-process): no file is kept from writes any more.
void forget_input_files();

// The name a save gives its new file before it renames it over NAME: NAME.new-PID, the process
// that makes it. A save finds one whose process has ended (and whose lock nobody holds) and
// removes it, so a killed save never blocks the next.
std::string fresh_name(const std::string& target, long pid);

// New contents for `name`, given in pieces. The new file is made in the same folder without a
// name where the file system allows (else under fresh_name), with the old file's permission bits,
// owner, group and extended attributes; commit() flushes it, names it, renames it over the old
// one and flushes the folder: ended at any moment, it leaves the old file or the new, and nothing
// that blocks a later save. A symbolic link to an ordinary file keeps pointing at it: its target
// is what is replaced. Only an ordinary file is replaced: a FIFO, device, socket or folder (or a
// link to one) is left as it is, and so is a read-only file or one this run reads from. Where the
// file cannot be replaced with all that kept (a folder the user may not write to; a file of
// another owner; a sticky folder), it is rewritten in place at commit: the room made sure of first,
// a whole copy of the old contents kept in the state folder until the new ones are flushed, and
// put back if the rewrite fails. Failures say why; the old file is then as it was.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();  // without a commit, the new file is dropped and the old one stays
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool begin(const std::string& name, std::string* why = nullptr);
    // False from the first failure on; commit() then says why.
    bool append(std::string_view bytes);
    bool commit(std::string* why = nullptr);

private:
    void drop();

    std::string path_;    // what is replaced: the name, or a link's target
    std::string folder_;  // where it is
    std::string fresh_;   // the new file's name, once it has one
    std::string buffer_;  // the contents of a rewrite in place, until commit
    std::string error_;   // the first failure
    int fd_ = -1;
    bool exists_ = false;
    bool in_place_ = false;
    bool named_ = false;
};

// The whole of `bytes` as the new contents of `name` (a FileReplacement); false, with why, on
// any failure.
bool replace_file(const std::string& name, std::string_view bytes, std::string* why = nullptr);

}  // namespace armpanel
