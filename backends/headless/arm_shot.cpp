/*
 * Draws the arm view's current picture and writes it as a PNG.
 */
#include "backends/headless/arm_shot.h"

namespace armpanel {

bool write_arm_shot(const std::string& path, ArmViewModel& model, std::string* why) {
    return write_png(path, canvas_image(model.draw()), why);
}

}  // namespace armpanel
