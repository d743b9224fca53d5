// The arm window's picture in a PNG file.
#pragma once
#include <string>

#include "backends/armview/arm_view_model.h"
#include "picture/png_image.h"

namespace armpanel {

// The picture the arm window would show now.
bool write_arm_shot(const std::string& path, ArmViewModel& model);

}  // namespace armpanel
