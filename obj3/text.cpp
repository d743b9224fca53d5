// The label: a short string placed on an anchor, with its shadow.
#include "obj3/bounded_copy.h"
#include "obj3/obj3.h"
#include "platform/graphics.h"

namespace armpanel {

void Text::Set(int _xt, int _yt, const char* _s, int _j, int _g, int _d, int _c,
               int _c0, int _c1, int _c2, int _c3) {
    xt = _xt;
    yt = _yt;
    copy_bounded(s, kTextCapacity, _s);
    j = _j;
    g = _g;
    d = _d;
    c = _c;
    SetColor(_c0, _c1, _c2, _c3);
}

void Text::SetShow(int _xt, int _yt, const char* _s, int _j, int _g, int _d, int _c,
                   int _c0, int _c1, int _c2, int _c3) {
    Set(_xt, _yt, _s, _j, _g, _d, _c, _c0, _c1, _c2, _c3);
    Show(0, 0);
}

void Text::SetColor(int _c0, int _c1, int _c2, int _c3) {
    colt[0] = _c0;
    colt[1] = _c1;
    colt[2] = _c2;
    colt[3] = _c3;
}

void Text::Show(int sx, int sy) {
    Mouse m;
    m.DC();
    settextstyle(c, d, g);
    const int lar = textwidth(s) - g / 2 + 1;
    const int alt = textheight(s);
    // Text with c at 0 is centred vertically on yt; any other c puts its top three quarters of its
    // height above yt, 7 rows for a height of 10.
    const int y = c == 0 ? yt - alt / 2 : yt - (3 * alt) / 4;
    // xt is the left edge unless j is 1 (middle) or 2 (right edge): with xt 100 and lar 41, x
    // becomes 80 or 59.
    int x = xt;
    if (j == 1) x = xt - lar / 2;
    if (j == 2) x = xt - lar;
    // Left and top justification, since x and y already carry the placement.
    settextjustify(0, 2);
    outtextxyo(x + sx, y + sy, s, colt[2], colt[3], colt[0], colt[1]);
    m.AC();
}

}  // namespace armpanel
