// The frame as tests read it: a copy of all its pixels, or the colour number of one.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/frame.h"

namespace armpanel {

using Frame = std::vector<std::uint8_t>;
using Pixel = std::pair<int, int>;  // x, y

inline Frame frame_copy() { return Frame(frame_pixels(), frame_pixels() + kScreenWidth * kScreenHeight); }

inline int pixel_at(int x, int y) { return frame_pixels()[y * kScreenWidth + x]; }

}  // namespace armpanel
