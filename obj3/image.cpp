// Small 16-colour pictures from 4-bit BMP files, drawn a row at a time in four orientations.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <new>

#include "obj3/bounded_copy.h"
#include "obj3/obj3.h"
#include "platform/open_file.h"
#include "platform/picture_folders.h"
#include "platform/pixel_run.h"

namespace armpanel {

namespace {

constexpr int kWidthOffset = 18;   // low byte of the width
constexpr int kHeightGap = 3;      // upper bytes of the width
constexpr int kPixelGap = 95;      // the rest of the headers and the colour table
constexpr int kHeaderBytes = kWidthOffset + 1 + kHeightGap + 1 + kPixelGap;  // where the pixels start
constexpr int kMissingByte = 0xFF; // what a byte past the end of the file reads as

int next_byte(std::FILE* f) {
    const int b = std::fgetc(f);
    return b == EOF ? kMissingByte : b;
}

void skip(std::FILE* f, int count) {
    for (int i = 0; i < count; i++) next_byte(f);
}

// Row length in pixels: the width rounded up to a multiple of 8.
int row_pixels(int l) { return (l + 7) / 8 * 8; }

}  // namespace

void Image::Carica(const char* name) {
    copy_bounded(ti, kImageNameCapacity, name);
    n = nullptr;
    a = l = 0;
    // only an ordinary file with its whole header counts as a picture
    const int fd = open_ordinary(picture_path(ti).c_str());
    if (fd < 0) return;
    struct stat st {};
    std::FILE* f = ::fstat(fd, &st) == 0 && st.st_size >= kHeaderBytes ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        ::close(fd);
        return;
    }
    skip(f, kWidthOffset);
    l = next_byte(f);
    skip(f, kHeightGap);
    a = next_byte(f);
    skip(f, kPixelGap);
    const int bytes = row_pixels(l) * a / 2;
    const auto size = static_cast<std::size_t>(bytes);
    n = new (std::nothrow) unsigned char[size];
    if (n)
        for (int i = 0; i < bytes; i++) n[i] = static_cast<unsigned char>(next_byte(f));
    std::fclose(f);
}

void Image::Show(int x, int y, int di, Palette col) {
    if (!n) return;
    if (di < 0 || di > 3) return;
    Mouse m;
    m.DC();
    const int r = row_pixels(l);
    const std::int64_t left = x, top = y;
    std::uint8_t map[kPaletteSize];
    for (std::size_t v = 0; v < kPaletteSize; v++) map[v] = static_cast<std::uint8_t>(col.col[v]);
    // the file's rows run from the bottom of the picture up
    const unsigned char* row = n;
    for (int k = 0; k < a; k++, row += r / 2) {
        switch (di) {
        case 0: put_packed_run(left, top + a - 1 - k, RunDirection::right, row, l, map); break;
        case 1: put_packed_run(left + k, top, RunDirection::down, row, l, map); break;
        case 2: put_packed_run(left + l - 1, top + k, RunDirection::left, row, l, map); break;
        default: put_packed_run(left + a - 1 - k, top + l - 1, RunDirection::up, row, l, map); break;
        }
    }
    m.AC();
}

}  // namespace armpanel
