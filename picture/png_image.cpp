#include "picture/png_image.h"

#include <span>

#include <png.h>

namespace armpanel {

static_assert(sizeof(Rgb) == 3, "Rgb rows are written to PNG as they lie in memory");

RgbImage frame_image() {
    RgbImage image;
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    Rgb colours[kColours];
    for (int c = 0; c < kColours; ++c) colours[c] = frame_colour(c);
    const std::uint8_t* px = frame_pixels();
    image.pixels.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = colours[px[i] & (kColours - 1)];
    return image;
}

RgbImage canvas_image(const Canvas& canvas) {
    RgbImage image{canvas.width, canvas.height, {}};
    const std::size_t n = static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height);
    image.pixels.reserve(n);
    for (const std::uint32_t p : std::span(canvas.data(), n))
        image.pixels.push_back({static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                static_cast<std::uint8_t>(p)});
    return image;
}

bool write_png(const std::string& path, const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width * image.height))
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

}  // namespace armpanel
