#include "platform/gif_viewer.h"

#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/background_cache.h"
#include "platform/dos.h"
#include "platform/frame.h"
#include "platform/open_file.h"
#include "platform/picture_folders.h"

namespace armpanel {
namespace {

constexpr int kGifColours = 256;  // entries of the largest GIF colour map

// A bare name is looked up in the current directory ignoring case, then in the picture
// folders; only an ordinary file is read, checked once it is open, so a device or FIFO never
// blocks the viewer.
int open_picture(const char* name) {
    return open_ordinary(picture_path(name).c_str());
}

int nearest_colour(const GifColorType& c) {
    int best = 0;
    long best_distance = -1;
    for (int k = 0; k < kColours; ++k) {
        const Rgb s = frame_colour(k);
        const long dr = c.Red - s.r, dg = c.Green - s.g, db = c.Blue - s.b;
        const long d = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// The part of a picture that lands on the screen, as colour-map indices, and its colour map.
struct OnScreen {
    int cols = 0, rows = 0;
    std::vector<GifByteType> pixels;  // rows of kScreenWidth
    const ColorMapObject* map = nullptr;
};

// Rows in the order the file stores them: four passes when interlaced.
template <class F>
bool each_stored_row(int height, bool interlaced, F row) {
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            if (!row(y)) return false;
        return true;
    }
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            if (!row(y)) return false;
    return true;
}

// Decodes the first image of the file, after reading its description; false for a broken file
// and for a picture larger than kGifMaxSide on either side.
bool decode_first(GifFileType* gif, OnScreen& out) {
    for (GifRecordType type;;) {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& desc = gif->Image;
    const int width = desc.Width, height = desc.Height;
    if (width <= 0 || height <= 0 || width > kGifMaxSide || height > kGifMaxSide) return false;
    out.map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!out.map || !out.map->Colors) return false;
    out.cols = std::min(width, kScreenWidth);
    out.rows = std::min(height, kScreenHeight);
    out.pixels.assign(static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(out.rows), 0);
    std::vector<GifByteType> line(static_cast<std::size_t>(width));
    return each_stored_row(height, desc.Interlace, [&](int y) {
        if (DGifGetLine(gif, line.data(), width) == GIF_ERROR) return false;
        if (y < out.rows) std::copy_n(line.begin(), out.cols, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth);
        return true;
    });
}

// Real time since the epoch, the clock file modification times are kept in.
std::int64_t real_time_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The identity of the file open on fd, as its cache entry is keyed.
bool identify(int fd, FileIdentity& file) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    file = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size,
            std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
    return true;
}

// The top-left cols x rows of the frame.
MappedPicture shown_part(int cols, int rows) {
    MappedPicture picture{cols, rows, std::vector<std::uint8_t>(static_cast<std::size_t>(cols * rows))};
    for (int y = 0; y < rows; ++y)
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y * cols), frame_pixels() + y * kScreenWidth,
                    static_cast<std::size_t>(cols));
    return picture;
}

// The picture over the top-left of the frame, a row at a time.
void draw(const MappedPicture& picture) {
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(frame_pixels_mut() + y * kScreenWidth, picture.pixels.data() + static_cast<std::size_t>(y * picture.cols),
                    static_cast<std::size_t>(picture.cols));
    frame_touch();
}

}  // namespace

int show_gif(const char* name) {
    const std::int64_t opened_ns = real_time_ns();
    const int fd = name ? open_picture(name) : -1;
    if (fd < 0) return 1;
    FileIdentity file{};
    const bool known = identify(fd, file);
    const ShownColours colours = shown_colours();
    if (const MappedPicture* kept = known ? background_cache().find(file, colours) : nullptr) {
        ::close(fd);
        draw(*kept);
        return 0;
    }
    int error = 0;
    GifCloser gif{DGifOpenFileHandle(fd, &error)};  // closes fd from here on
    OnScreen image;  // freed once drawn (the cache keeps the pictures shown again)
    if (!gif.gif || !decode_first(gif.gif, image)) return 1;
    const ColorMapObject* map = image.map;

    // Indices past the end of the colour map show black.
    std::uint8_t shown[kGifColours] = {};
    for (int i = 0; i < std::min(map->ColorCount, kGifColours); ++i)
        shown[i] = static_cast<std::uint8_t>(nearest_colour(map->Colors[i]));

    for (int y = 0; y < image.rows; ++y) {
        const GifByteType* in = image.pixels.data() + static_cast<std::size_t>(y) * kScreenWidth;
        std::uint8_t* out = frame_pixels_mut() + y * kScreenWidth;
        for (int x = 0; x < image.cols; ++x) out[x] = shown[in[x]];
    }
    frame_touch();
    if (known && settled(file, opened_ns)) background_cache().keep(file, colours, opened_ns, shown_part(image.cols, image.rows));
    return 0;
}

}  // namespace armpanel
