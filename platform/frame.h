// The frame the drawing services paint: one colour number (0..15) per pixel, and the palette
// that turns colour numbers into RGB when a back end presents or photographs it.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kColours = 16;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Row-major, kScreenWidth * kScreenHeight bytes.
const std::uint8_t* frame_pixels();
std::uint8_t* frame_pixels_mut();
// Bumped on every change of pixels or palette, so a back end presents only when needed.
std::uint64_t frame_generation();
void frame_touch();
// 8-bit RGB that colour number `colour` shows through the current palette.
Rgb frame_colour(int colour);
// True between initgraph and closegraph.
bool graphics_active();
// Back to the power-on state: black frame, standard palette, default drawing state.
void frame_reset();

}  // namespace armpanel
