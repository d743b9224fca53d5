// A run of pixels drawn in one of the four directions, clipped at the screen edge: the rows and
// columns that pictures are drawn with.
#pragma once
#include <cstdint>

namespace armpanel {

enum class RunDirection { right, down, left, up };

// Draws `count` pixels of four bits, two to a byte of `packed` (the first in the high half), from
// (x, y) on, one pixel per step in `direction`; each shows as colour map[value] & 15. What falls
// off the screen is dropped.
void put_packed_run(std::int64_t x, std::int64_t y, RunDirection direction, const std::uint8_t* packed, int count,
                    const std::uint8_t (&map)[16]);

}  // namespace armpanel
