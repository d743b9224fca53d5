// A filled bar with a bevel of q pixels.
#include "obj3/obj3.h"
#include "platform/graphics.h"

namespace armpanel {

// Fills the face in c2, q pixels in from each side, then draws the bevel in that margin line by
// line: c1 along the top and left, c3 along the bottom and right.
void barra(int x1, int y1, int x2, int y2, int c1, int c2, int c3, int q) {
    setlinestyle(0, 0, 1);
    setfillstyle(1, c2);
    bar(x1 + q, y1 + q, x2 - q, y2 - q);
    putpixel(x1, y2, c2);
    putpixel(x2, y1, c2);
    for (int i = 0; i < q; i++) {
        setcolor(c1);
        line(x1, y1 + i, x2 - 1 - i, y1 + i);
        line(x1 + i, y1, x1 + i, y2 - 1 - i);
        setcolor(c3);
        line(x2, y2 - i, x1 + i + 1, y2 - i);
        line(x2 - i, y1 + i + 1, x2 - i, y2);
    }
}

}  // namespace armpanel
