/*
 * Brings two kinds of pixel store into one RgbImage form and writes that form as a PNG. The
 * frame's palette indexes are looked up in the current colours, while a canvas's packed words are
 * split into channels. Both results are row-major copies, so later drawing does not alter them,
 * and either can go to write_png.
 */
#include "picture/png_image.h"

#include <span>
#include <string_view>
#include <vector>

#include <png.h>

#include "platform/file_save.h"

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
    // Red sits in bits 16 to 23 and blue in the lowest eight: 0x00123456 becomes 0x12, 0x34, 0x56.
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
    // The encoder reads width * height pixels through a bare pointer, so the vector must hold
    // exactly that many.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return fail("no picture to write");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // encoded in memory, then put in place by the one writer: a failure leaves the old file whole
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> bytes;
    // With no buffer, this call only reports the size needed; the second one encodes. A row stride
    // of 0 means rows without padding.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr) != 0) {
        bytes.resize(size);
        // Size 0 marks a failed encoding for the test below.
        if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr) == 0) size = 0;
    }
    const std::string reason = size ? "" : png.message;
    png_image_free(&png);
    if (!reason.empty()) return fail(reason);
    return replace_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), size), why);
}

}  // namespace armpanel
