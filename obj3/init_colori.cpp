// The toolkit's own sixteen colours, loaded into the display's colour registers.
#include "obj3/obj3.h"
#include "platform/graphics.h"

namespace armpanel {

namespace {
struct Intensity {
    int red, green, blue;  // six-bit, 0..63
};
constexpr Intensity kColori[kPaletteSize] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 42, 0},  {45, 45, 45}, {32, 32, 32}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
}  // namespace

void InitColori() {
    for (int i = 0; i < kPaletteSize; i++) {
        setrgbpalette(i, kColori[i].red, kColori[i].green, kColori[i].blue);
        setpalette(i, i);
    }
}

}  // namespace armpanel
