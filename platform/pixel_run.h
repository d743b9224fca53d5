// A run of pixels drawn in one of the four directions, clipped at the screen edge: the rows and
// columns that pictures are drawn with.
#pragma once
#include <cstdint>

namespace armpanel {

enum class RunDirection { right, down, left, up };

// Draws colours[0..count) from (x, y) on, one pixel per step in `direction`, each colour taken
// to its low four bits; what falls off the screen is dropped.
void put_pixel_run(std::int64_t x, std::int64_t y, RunDirection direction, const std::uint8_t* colours, int count);

}  // namespace armpanel
