// The frame as a GIF file: 640 x 480, the sixteen display colours as its colour map.
#include <gif_lib.h>

#include <string_view>
#include <vector>

#include "platform/file_save.h"
#include "platform/frame.h"
#include "tools/art.h"

namespace armpanel {

namespace {

// giflib's output gathered in memory, to go to disk through the one writer
int gather(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

}  // namespace

bool write_frame_gif(const char* path) {
    int error = 0;
    std::vector<std::uint8_t> bytes;
    GifFileType* gif = EGifOpen(&bytes, gather, &error);
    if (!gif) return false;
    GifColorType colours[kColours];
    for (int i = 0; i < kColours; i++) {
        const Rgb c = frame_colour(i);
        colours[i] = {c.r, c.g, c.b};
    }
    ColorMapObject* map = GifMakeMapObject(kColours, colours);
    bool ok = map && EGifPutScreenDesc(gif, kScreenWidth, kScreenHeight, 4, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kScreenWidth, kScreenHeight, false, nullptr) == GIF_OK;
    const std::uint8_t* pixels = frame_pixels();
    for (int y = 0; ok && y < kScreenHeight; y++) {
        // giflib takes a writable row; it does not change it.
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(pixels + y * kScreenWidth), kScreenWidth) == GIF_OK;
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok && write_file(path, bytes);
}

bool write_file(const char* path, const std::vector<std::uint8_t>& bytes) {
    return replace_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace armpanel
