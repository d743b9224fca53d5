// The frame as tests read it: a copy of all its pixels, or the colour number of one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/frame.h"

namespace armpanel {

using Frame = std::vector<std::uint8_t>;
using Pixel = std::pair<int, int>;  // x, y

inline Frame frame_copy() { return Frame(frame_pixels(), frame_pixels() + kScreenWidth * kScreenHeight); }

// Where pixel (x, y) sits in a frame's row-major pixels.
inline std::size_t pixel_index(int x, int y) { return static_cast<std::size_t>(y * kScreenWidth + x); }

inline int pixel_at(int x, int y) { return frame_pixels()[pixel_index(x, y)]; }

}  // namespace armpanel
