// The arm window's picture in a PNG file.
#pragma once
#include <string>

#include "armview/arm_view_model.h"
#include "picture/png_image.h"

namespace armpanel {

// The picture the arm window would show now; false with the reason in `why` (when given).
bool write_arm_shot(const std::string& path, ArmViewModel& model, std::string* why = nullptr);

}  // namespace armpanel
