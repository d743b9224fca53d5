// Directory search, program-path search, the command processor and the end of the process.
#pragma once

namespace armpanel {

constexpr int kDosNameCapacity = 12;  // 8.3 name without its terminator
constexpr int kDosBaseCapacity = 8;   // characters before the dot of an 8.3 name
constexpr int kDosExtCapacity = 3;    // characters after it
constexpr int kOpenSearches = 8;      // searches findnext can go on with; the oldest is dropped

// A character DOS allows in a file name: a letter, a digit or one of _ - $ ~ ! # % & ' ( ) @ ^ { }.
bool dos_name_char(int c);

struct ffblk {
    char ff_attrib;
    long ff_fsize;
    char ff_name[kDosNameCapacity + 1];  // upper case 8.3 name, as the directory search reports it
    char ff_disk_name[kDosNameCapacity + 1];  // the same name as the folder holds it (case kept)
    int ff_handle;                       // search state of our own
};

// Pattern such as "*.men" in the current directory, matched as DOS does ('*', '?', any case)
// over a sorted snapshot taken here; ordinary files with 8.3 names of the characters DOS allows
// only, whatever `attrib`.
// Returns 0 and fills `blk` on a match, -1 when nothing (more) matches.
int findfirst(const char* pattern, ffblk* blk, int attrib);
int findnext(ffblk* blk);

// Full path of an ordinary file named `file` (ignoring case in the current directory),
// looked for in the current directory, then in the directories of PATH; null if none.
// The result stays valid until the next call.
char* searchpath(const char* file);

// Name of the ordinary file in the current directory that matches `file` ignoring case,
// or null; valid until the next call.
const char* find_in_current_dir(const char* file);

// The command processor: runs the built-in background viewer "vgif NAME [/r]";
// any other command line is refused (-1) without running anything.
int system(const char* command);

// Ends the program with this status (through the host).
[[noreturn]] void exit(int code);

}  // namespace armpanel
