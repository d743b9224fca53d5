// The text button: a frame with a label, drawn released or pressed.
#include "obj3/obj3.h"

namespace armpanel {

namespace {
// Splits one palette into released and pressed colours for frame and label, and picks the pair by
// p at each drawing. The label is drawn after the frame, which would otherwise cover it. Aggiorna
// skips the redraw when the state is unchanged, so polling it costs no drawing.
constexpr int kLabelInset = 8;  // a left or right aligned label keeps this far from the edge
}  // namespace

void PulText::Set(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                  const char* _s, int _j, int _g, int _d, int _c, int _p, Palette _colp) {
    const int yp = (_y1 + _y2) / 2 + 1;
    int xp = _x1 + kLabelInset;
    if (_j == 1) xp = (_x1 + _x2) / 2;
    if (_j == 2) xp = _x2 - kLabelInset;
    // Four groups of four: in kGreyButtonColours the frame goes from 0, 15, 7, 8 to 0, 8, 7, 15,
    // which swaps the bevels.
    for (int i = 0; i < 4; i++) {
        colf1[i] = _colp.col[i];
        colt1[i] = _colp.col[4 + i];
        colf2[i] = _colp.col[8 + i];
        colt2[i] = _colp.col[12 + i];
    }
    Finestra::Set(_x1, _y1, _x2, _y2, _bor, _omb, _prf, colf1[0], colf1[1], colf1[2], colf1[3]);
    Text::Set(xp, yp, _s, _j, _g, _d, _c, colt1[0], colt1[1], colt1[2], colt1[3]);
    p = _p;
}

void PulText::SetShow(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                      const char* _s, int _j, int _g, int _d, int _c, int _p, Palette _colp) {
    Set(_x1, _y1, _x2, _y2, _bor, _omb, _prf, _s, _j, _g, _d, _c, _p, _colp);
    Show();
}

void PulText::Show() {
    // A pressed label shifts by one less than the bevel depth: prf = 3 and p = 1 give 2, prf = 1
    // gives none.
    const int sp = (prf - 1) * p;
    const int* f = p == 0 ? colf1 : colf2;
    const int* t = p == 0 ? colt1 : colt2;
    Finestra::SetColor(f[0], f[1], f[2], f[3]);
    Text::SetColor(t[0], t[1], t[2], t[3]);
    Finestra::Show();
    Text::Show(sp, sp);
}

void PulText::Aggiorna(int _p) {
    if (_p == p) return;
    p = _p;
    Show();
}

}  // namespace armpanel
