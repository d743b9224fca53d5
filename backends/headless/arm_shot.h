// Pictures of the arm window: its canvas as an RGB image, and the window's picture in a PNG file.
#pragma once
#include <string>

#include "backends/armview/arm_view_model.h"
#include "backends/armview/canvas.h"
#include "backends/headless/png_image.h"

namespace armpanel {

RgbImage canvas_image(const Canvas& canvas);
// The picture the arm window would show now.
bool write_arm_shot(const std::string& path, ArmViewModel& model);

}  // namespace armpanel
