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
// The picture as a PNG file, put in place by replace_file (the old file stays whole on any failure;
// only an ordinary file, or a link to one, is replaced). False when it could not be written, with
// `why` (when given) saying what stopped it: the system's reason, or the PNG writer's own.
bool write_png(const std::string& path, const RgbImage& image, std::string* why = nullptr);

}  // namespace armpanel
