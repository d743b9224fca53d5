// The desktop icon: a panel with a readout and three lamps, drawn with the program's widgets.
#include "picture/png_image.h"
#include "obj3/obj3.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "screens/screens.h"
#include "tools/art.h"
#include "tools/panel_art.h"

namespace armpanel {

constexpr int kIconDigitColour = 10;  // light green

bool write_icon(const char* path) {
    frame_reset();
    int driver = VGA;
    int mode = VGAHI;
    initgraph(&driver, &mode, "");
    art_panel(0, 0, kArtIconSide - 1, kArtIconSide - 1);
    Display digits{};
    readout(digits, {7, 8, 40, 29}, kAxisCentre, kIconDigitColour);
    Led lamps[3]{};
    for (int i = 0; i < 3; i++) lamps[i].SetShow(12 + 12 * i, 38, 4, 12, i == 1);
    const RgbImage frame = frame_image();
    closegraph();
    RgbImage icon;
    icon.width = icon.height = kArtIconSide;
    for (int y = 0; y < kArtIconSide; y++)
        for (int x = 0; x < kArtIconSide; x++) icon.pixels.push_back(frame.pixels[static_cast<std::size_t>(y * frame.width + x)]);
    return write_png(path, icon);
}

}  // namespace armpanel
