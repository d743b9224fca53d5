// The readout frame and the picture button every screen and dialog builds with.
#include "screens/screens.h"

namespace armpanel {

void readout(Display& d, ScreenRect r, int value, int colour, bool draw, int bevel) {
    const auto set = draw ? &Display::SetShow : &Display::Set;
    (d.*set)(r.x1, r.y1, r.x2, r.y2, 0, 0, 1, 0, 0, kReadoutFaceColour, bevel, value, kReadoutDigits, 0, colour);
}

void picture_button(PulGraf& b, ScreenRect r, const Palette& pul, const Palette& bmp, const Image& im) {
    b.SetShow(r.x1, r.y1, r.x2, r.y2, 1, 0, 1, 1, 0, 0, pul, bmp, im);
}

}  // namespace armpanel
