/*
 * Single-pixel access to the frame: writes off the screen are dropped, reads there give 0.
 */
#include "platform/graphics.h"
#include "platform/raster.h"

namespace armpanel {

void putpixel(int x, int y, int colour) {
    if (!on_screen(x, y)) return;
    plot(x, y, colour);
    frame_touch();
}

int getpixel(int x, int y) { return on_screen(x, y) ? frame_pixels()[y * kScreenWidth + x] & 15 : 0; }

}  // namespace armpanel
