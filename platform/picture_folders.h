// Where pictures and backgrounds come from when the working folder lacks them: the installed
// copy, then the checkout's. Sequence files are never looked for there.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace armpanel {

// Folders to fall back on, in order; none until set.
void set_picture_folders(std::vector<std::string> folders);

// The path to open for a picture or background named `name`: the name itself when the working
// folder holds it (in any case), when it names a folder, or when no fallback folder holds it;
// else that file in the first fallback folder. The first fallback of a run says on stderr
// which folder is used.
std::string picture_path(const char* name);

// The pictures and backgrounds the program reads.
inline constexpr const char* kPictureFiles[] = {
    "frecsin.bmp", "frecdes.bmp", "r1.bmp", "r2.bmp", "r3.bmp", "r4.bmp",     "r5.bmp",
    "r6.bmp",      "r7.bmp",      "r8.bmp", "r9.bmp", "pannell2.gif", "edit2.gif",
};
// One line on `out` for each of them that cannot be read (missing, unreadable, a folder, empty),
// naming it and the folders searched;
// how many there were.
int report_unreadable_pictures(std::FILE* out);

}  // namespace armpanel
