#include "backends/headless/arm_shot.h"

namespace armpanel {

RgbImage canvas_image(const Canvas& canvas) {
    RgbImage image{canvas.width, canvas.height, {}};
    image.pixels.reserve(canvas.pixels.size());
    for (std::uint32_t p : canvas.pixels)
        image.pixels.push_back({static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                static_cast<std::uint8_t>(p)});
    return image;
}

bool write_arm_shot(const std::string& path, ArmViewModel& model) { return write_png(path, canvas_image(model.draw())); }

}  // namespace armpanel
