/*
 * Owns the pixel buffer, its change count and the graphics-mode flag that the drawing services
 * share.
 */
#include "platform/frame.h"

#include <cstring>

#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/host.h"

namespace armpanel {
namespace {

std::uint8_t pixels[kScreenWidth * kScreenHeight];
std::uint64_t generation = 1;
bool active = false;

void clear_to_defaults() {
    std::memset(pixels, 0, sizeof pixels);
    draw_state_reset();
    palette_reset();
    // The memset bypasses the change count, so it is bumped here.
    frame_touch();
}

}  // namespace

const std::uint8_t* frame_pixels() { return pixels; }
std::uint8_t* frame_pixels_mut() { return pixels; }
std::uint64_t frame_generation() { return generation; }
void frame_touch() { ++generation; }
bool graphics_active() { return active; }

void frame_reset() {
    clear_to_defaults();
    active = false;
}

void initgraph(int*, int*, const char*) {
    // The frame is cleared before the host hears of the mode change, so it finds no old pixels.
    clear_to_defaults();
    active = true;
    host().graphics_mode(true);
}

void closegraph() {
    active = false;
    host().graphics_mode(false);
}

}  // namespace armpanel
