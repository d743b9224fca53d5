// The background viewer behind the command "vgif NAME [/r]".
#pragma once

namespace armpanel {

constexpr int kGifMaxSide = 4096;  // pixels; a larger picture is refused before it is decoded

// Draws the first picture of the GIF file `name` with its top-left corner at (0, 0), each of its
// colours shown as the nearest of the sixteen the palette shows now. 0 when it was drawn;
// non-zero, with nothing drawn, when the file is missing, cannot be decoded or is too large.
// A picture shown before is drawn again from the background cache while its file and the
// palette are unchanged.
int show_gif(const char* name);

}  // namespace armpanel
