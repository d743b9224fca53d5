/*
 * Draws a run of packed four-bit pixels by clipping its index range once, so the loop needs no
 * bounds check per pixel and the frame is touched only when something was drawn.
 */
#include "platform/pixel_run.h"

#include <algorithm>

#include "platform/frame.h"

namespace armpanel {

void put_packed_run(std::int64_t x, std::int64_t y, RunDirection direction, const std::uint8_t* packed, int count,
                    const std::uint8_t (&map)[16]) {
    const bool across = direction == RunDirection::right || direction == RunDirection::left;
    const bool backwards = direction == RunDirection::left || direction == RunDirection::up;
    const std::int64_t fixed = across ? y : x, start = across ? x : y;
    const std::int64_t length = across ? kScreenWidth : kScreenHeight;
    if (count <= 0 || fixed < 0 || fixed >= (across ? kScreenHeight : kScreenWidth)) return;
    // run indices i whose position start -/+ i is on the screen
    const std::int64_t first = std::max<std::int64_t>(0, backwards ? start - (length - 1) : -start);
    // Running left from x = 5 with count 10 gives last = min(9, 5) = 5: pixel 5 lands on x 0 and
    // pixels 6 to 9 are dropped. i still counts from the start of packed, so clipping never shifts
    // the half-bytes.
    const std::int64_t last = std::min<std::int64_t>(count - 1, backwards ? start : length - 1 - start);
    if (first > last) return;
    const std::int64_t stride = across ? 1 : kScreenWidth;
    std::uint8_t* line = frame_pixels_mut() + (across ? y * kScreenWidth : x);
    for (std::int64_t i = first; i <= last; ++i)
        line[(backwards ? start - i : start + i) * stride] = map[(packed[i / 2] >> (i % 2 ? 0 : 4)) & 15] & 15;
    frame_touch();
}

}  // namespace armpanel
