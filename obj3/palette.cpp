// The sixteen colour numbers handed to a widget.
#include "obj3/obj3.h"

namespace armpanel {

void Palette::Set(int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7,
                  int c8, int c9, int c10, int c11, int c12, int c13, int c14, int c15) {
    const int v[kPaletteSize] = {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15};
    for (int i = 0; i < kPaletteSize; i++) col[i] = v[i];
}

}  // namespace armpanel
