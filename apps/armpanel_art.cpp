// armpanel-art OUTDIR: writes the button pictures and the two backgrounds into OUTDIR;
// armpanel-art --icon FILE.png: the desktop icon.
#include <cstdio>
#include <cstring>
#include <string>
#include "platform/frame.h"
#include "platform/graphics.h"
#include "tools/art.h"

namespace armpanel {
namespace {

// Gives false at the first row that is not exactly kArtPictureSide characters long, or that holds
// a character for which art_picture_index answers below zero. run() asks this before
// art_bmp_bytes, so a mistyped row ends the run with a message instead of being written out as a
// picture.
bool picture_is_well_formed(const ArtPicture& p) {
    for (const char* row : p.rows) {
        if (std::strlen(row) != static_cast<std::size_t>(kArtPictureSide)) return false;
        for (const char* c = row; *c; c++)
            if (art_picture_index(*c) < 0) return false;
    }
    return true;
}

// Draws one background in a graphics session of its own. The file is written while the session is
// still open, and the result waits in ok so that closegraph runs whether or not the write
// succeeded.
bool background(const std::string& dir, const char* file, void (*draw)()) {
    frame_reset();
    int driver = VGA;
    int mode = VGAHI;
    initgraph(&driver, &mode, "");
    draw();
    const bool ok = write_frame_gif((dir + "/" + file).c_str());
    closegraph();
    return ok;
}

int run(int argc, char** argv) {
    // The icon form needs exactly three words; "--icon" without a file falls through to the usage
    // error and status 2.
    if (argc == 3 && std::strcmp(argv[1], "--icon") == 0) {
        if (write_icon(argv[2])) return 0;
        std::fprintf(stderr, "armpanel-art: cannot write %s\n", argv[2]);
        return 1;
    }
    static const char kUsage[] =
        "usage: armpanel-art OUTDIR | armpanel-art --icon FILE.png\n"
        "Draws the program's pictures into OUTDIR (its assets folder), or its icon.\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {  // an option it does not know is no folder
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string dir = argv[1];
    // Pictures are checked and written one by one, so those before a failing one stay in the
    // folder.
    for (const ArtPicture& p : kArtPictureTable) {
        if (!picture_is_well_formed(p)) {
            std::fprintf(stderr, "armpanel-art: picture %s has a row of the wrong size or letter\n", p.file);
            return 1;
        }
        if (!write_file((dir + "/" + p.file).c_str(), art_bmp_bytes(p))) {
            std::fprintf(stderr, "armpanel-art: cannot write %s/%s\n", dir.c_str(), p.file);
            return 1;
        }
    }
    if (!background(dir, "pannell2.gif", draw_control_background) ||
        !background(dir, "edit2.gif", draw_edit_background)) {
        std::fprintf(stderr, "armpanel-art: cannot write the backgrounds into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace armpanel

int main(int argc, char** argv) { return armpanel::run(argc, argv); }
