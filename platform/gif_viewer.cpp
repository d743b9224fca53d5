#include "platform/gif_viewer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos.h"
#include "platform/frame.h"

namespace armpanel {
namespace {

constexpr int kGifColours = 256;  // entries of the largest GIF colour map

// A bare name is looked up in the current directory ignoring case; only ordinary files are
// opened, so a device or FIFO never blocks the viewer.
bool resolve(const char* name, std::string& path) {
    const std::string n = name;
    if (n.find('/') == std::string::npos) {
        const char* actual = find_in_current_dir(name);
        if (!actual) return false;
        path = actual;
        return true;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::status(n, ec))) return false;
    path = n;
    return true;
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

}  // namespace

int show_gif(const char* name) {
    std::string path;
    if (!name || !resolve(name, path)) return 1;
    int error = 0;
    GifCloser file{DGifOpenFileName(path.c_str(), &error)};
    GifFileType* gif = file.gif;
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) return 1;
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const int width = image.ImageDesc.Width, height = image.ImageDesc.Height;
    if (!map || !map->Colors || !image.RasterBits || width <= 0 || height <= 0) return 1;

    // Indices past the end of the colour map show black.
    std::uint8_t shown[kGifColours] = {};
    for (int i = 0; i < std::min(map->ColorCount, kGifColours); ++i)
        shown[i] = static_cast<std::uint8_t>(nearest_colour(map->Colors[i]));

    const int rows = std::min(height, kScreenHeight), cols = std::min(width, kScreenWidth);
    for (int y = 0; y < rows; ++y) {
        const GifByteType* in = image.RasterBits + static_cast<std::size_t>(y) * width;
        std::uint8_t* out = frame_pixels_mut() + y * kScreenWidth;
        for (int x = 0; x < cols; ++x) out[x] = shown[in[x]];
    }
    frame_touch();
    return 0;
}

}  // namespace armpanel
