// Copies of a file's old contents, kept in armpanel's state folder while the file is rewritten in
// place: a rewrite cut short (a kill, a crash, a lost power) leaves the whole old file named there,
// and the next start says where.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace armpanel {

// armpanel's state folder: $XDG_STATE_HOME/armpanel, else ~/.local/state/armpanel; empty (with
// `why`) when neither can be known.
std::string state_folder(std::string* why = nullptr);

// One kept copy, locked while its rewrite runs; dropped with its record unless kept().
class KeptCopy {
public:
    KeptCopy() = default;
    ~KeptCopy();
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    // Writes `old_bytes`, the contents of `original` (a full path), and flushes them, then the
    // record of whose copy it is and what the rewrite puts there (`new_bytes`' size and digest).
    // False, with why, when it cannot.
    bool make(const std::string& original, std::string_view old_bytes, std::string_view new_bytes, std::string* why);
    // The rewrite failed and could not put the old contents back: the copy stays for the user.
    void keep() { kept_ = true; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// Says on `err`, one line each ("PROGRAM: a save of NAME was cut short; its old contents are kept
// in COPY"), which rewrites were cut short with the file neither old nor new; a copy whose file is
// whole (its old contents or its new) and no program at work on it is removed.
void report_kept_copies(const char* program, std::FILE* err);

}  // namespace armpanel
