// The small font: proportional, one blank column after the ink of each 8 x 8 glyph at the
// design size, scaled linearly with the size; a line is two pixels per size unit high.
#include "platform/font.h"

namespace armpanel {

int small_advance(unsigned char code, int size) {
    const InkColumns ink = glyph_ink(code);
    const int design = ink.count == 0 ? kSmallSpaceAdvance : ink.count + 1;
    return (design * size + kSmallDesignSize / 2) / kSmallDesignSize;
}

int small_height(int size) { return 2 * size; }

}  // namespace armpanel
