// The frame: drop shadow, nested border outlines, bevel and face.
#include "obj3/obj3.h"
#include "platform/graphics.h"

namespace armpanel {

// Set() stores the geometry and colours, and Show() draws from them: the shadow, then bor outlines
// in colf[0] working inward, then a bevel of prf lines, colf[1] on the top and left and colf[3] on
// the bottom and right, around a face in colf[2]. A width of 0 skips its part, and a prf of 0 also
// leaves the inside unpainted.
void Finestra::Set(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                   int _c0, int _c1, int _c2, int _c3) {
    x1 = _x1;
    y1 = _y1;
    x2 = _x2;
    y2 = _y2;
    bor = _bor;
    omb = _omb;
    prf = _prf;
    SetColor(_c0, _c1, _c2, _c3);
}

void Finestra::SetShow(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                       int _c0, int _c1, int _c2, int _c3) {
    Set(_x1, _y1, _x2, _y2, _bor, _omb, _prf, _c0, _c1, _c2, _c3);
    Show();
}

void Finestra::SetColor(int _c0, int _c1, int _c2, int _c3) {
    colf[0] = _c0;
    colf[1] = _c1;
    colf[2] = _c2;
    colf[3] = _c3;
}

void Finestra::Show() {
    Mouse m;
    m.DC();
    setlinestyle(0, 0, 1);
    // Copies, because the border loop moves them inward and the stored corners must stay as they
    // are for the next Show().
    int X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
    if (omb != 0) {
        setfillstyle(1, 0);
        bar(x2, y1 + omb, x2 + omb, y2 + omb);
        bar(x1 + omb, y2, x2 + omb, y2 + omb);
    }
    if (bor != 0) {
        setcolor(colf[0]);
        for (int i = 0; i < bor; i++) {
            rectangle(X1, Y1, X2, Y2);
            X1++;
            Y1++;
            X2--;
            Y2--;
        }
    }
    if (prf != 0) {
        for (int i = 0; i < prf; i++) {
            setcolor(colf[1]);
            line(X1, Y1 + i, X2 - i - 1, Y1 + i);
            line(X1 + i, Y1, X1 + i, Y2 - i - 1);
            setcolor(colf[3]);
            line(X2, Y2 - i, X1 + i + 1, Y2 - i);
            line(X2 - i, Y1 + i + 1, X2 - i, Y2);
            // These two corner pixels of each ring lie on neither colour's lines, so they get the
            // face colour.
            putpixel(X1 + i, Y2 - i, colf[2]);
            putpixel(X2 - i, Y1 + i, colf[2]);
        }
        setfillstyle(1, colf[2]);
        bar(X1 + prf, Y1 + prf, X2 - prf, Y2 - prf);
    }
    m.AC();
}

}  // namespace armpanel
