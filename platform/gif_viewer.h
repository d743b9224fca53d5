// The background viewer behind the command "vgif NAME [/r]".
#pragma once

namespace armpanel {

// Draws the first picture of the GIF file `name` with its top-left corner at (0, 0), each of its
// colours shown as the nearest of the sixteen the palette shows now. 0 when it was drawn;
// non-zero, with nothing drawn, when the file is missing or cannot be decoded.
int show_gif(const char* name);

}  // namespace armpanel
