/*
 * Builds RGB pictures from the palette-indexed frame or from a painted canvas, and writes such a
 * picture to a PNG file through libpng's simplified API. Both builders give row-major pixels
 * without padding, which the writer hands over as they lie. The writer keeps the first failure it
 * meets and closes the file before deciding whether to remove it.
 */
#include "picture/png_image.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include <png.h>

namespace armpanel {

static_assert(sizeof(Rgb) == 3, "Rgb rows are written to PNG as they lie in memory");

namespace {

std::string system_reason() { return errno ? std::strerror(errno) : "the write failed"; }

}  // namespace

RgbImage frame_image() {
    RgbImage image;
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    Rgb colours[kColours];
    for (int c = 0; c < kColours; ++c) colours[c] = frame_colour(c);
    const std::uint8_t* px = frame_pixels();
    image.pixels.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    // The mask keeps the index inside colours: with sixteen colours, a byte of 0x1F picks entry
    // 15.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = colours[px[i] & (kColours - 1)];
    return image;
}

RgbImage canvas_image(const Canvas& canvas) {
    RgbImage image{canvas.width, canvas.height, {}};
    const std::size_t n = static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height);
    image.pixels.reserve(n);
    // The top byte is dropped: 0x00123456 becomes 0x12, 0x34, 0x56.
    for (const std::uint32_t p : std::span(canvas.data(), n))
        image.pixels.push_back({static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                static_cast<std::uint8_t>(p)});
    return image;
}

bool write_png(const std::string& path, const RgbImage& image, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width * image.height))
        return fail("no picture to write");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail(system_reason());
    struct stat st {};
    // Asked while the file is open, because the answer is needed after fclose to decide on
    // removal.
    const bool ordinary = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Cleared so that a reason taken from errno below is not left over from an earlier call.
    errno = 0;
    std::string reason;
    // The row stride of 0 means tightly packed rows. The flush that follows brings out write
    // errors still waiting in the buffer.
    if (png_image_write_to_stdio(&png, f, 0, image.pixels.data(), 0, nullptr) == 0)
        reason = std::ferror(f) && errno ? system_reason() : png.message;
    else if (std::fflush(f) != 0 || std::ferror(f))
        reason = system_reason();
    png_image_free(&png);
    // fclose stands first in the condition so that it runs even after a failure.
    if (std::fclose(f) != 0 && reason.empty()) reason = system_reason();
    if (reason.empty()) return true;
    if (ordinary) std::remove(path.c_str());
    return fail(reason);
}

}  // namespace armpanel
