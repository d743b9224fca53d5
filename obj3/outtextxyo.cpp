// A string with a one-colour drop shadow.
#include "obj3/obj3.h"
#include "platform/graphics.h"

namespace armpanel {

void outtextxyo(int x, int y, const char* str, int sx, int sy, int c1, int c2) {
    setcolor(c2);
    outtextxy(x + sx, y + sy, str);
    setcolor(c1);
    outtextxy(x, y, str);
}

}  // namespace armpanel
