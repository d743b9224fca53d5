// RGB pictures in PNG files: the frame as a back end photographs it (through the palette), and
// a painted canvas.
#pragma once
#include <string>
#include <vector>

#include "picture/canvas.h"
#include "platform/frame.h"

namespace armpanel {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row-major
};

// The frame through the current palette, without the mouse cursor.
RgbImage frame_image();
RgbImage canvas_image(const Canvas& canvas);
bool write_png(const std::string& path, const RgbImage& image);
// False if the file is missing or not a readable PNG.
bool read_png(const std::string& path, RgbImage& image);

}  // namespace armpanel
