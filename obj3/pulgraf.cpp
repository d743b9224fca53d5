// The picture button: a frame with a picture on it, drawn released or pressed.
#include "obj3/obj3.h"

namespace armpanel {

// Keeps two sets of frame colours and draws the frame in the one that matches p, then the picture
// on top. Set must run before Show or Aggiorna, which work from the stored fields. The stored
// Image shares the caller's pixel bytes, so these must outlive the button.
void PulGraf::Set(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                  int _j, int _d, int _p, Palette _colp, Palette _coli, Image _imp) {
    for (int i = 0; i < 4; i++) {
        colf1[i] = _colp.col[i];
        colf2[i] = _colp.col[8 + i];
    }
    // Reads colf1, so the loop above has to come first.
    Finestra::Set(_x1, _y1, _x2, _y2, _bor, _omb, _prf, colf1[0], colf1[1], colf1[2], colf1[3]);
    j = _j;
    d = _d;
    p = _p;
    coli = _coli;
    imp = _imp;
}

void PulGraf::SetShow(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                      int _j, int _d, int _p, Palette _colp, Palette _coli, Image _imp) {
    Set(_x1, _y1, _x2, _y2, _bor, _omb, _prf, _j, _d, _p, _colp, _coli, _imp);
    Show();
}

void PulGraf::Aggiorna(int _p) {
    if (_p == p) return;
    p = _p;
    Show();
}

void PulGraf::Show() {
    const int sp = prf * p;
    const int* f = p == 0 ? colf1 : colf2;
    Finestra::SetColor(f[0], f[1], f[2], f[3]);
    Finestra::Show();
    // Orientations 1 and 3 lay the picture on its side, so its height counts as its width.
    const bool turned = d % 2 != 0;
    const int lar = turned ? imp.a : imp.l;
    const int alt = turned ? imp.l : imp.a;
    const int yg = (y1 + y2) / 2 - alt / 2 + 1;
    int xg = x1;
    if (j == 1) xg = (x1 + x2) / 2 - lar / 2 + 1;
    // The last column lands on x2: with x2 = 100 and lar = 32 the picture covers 69 to 100.
    if (j == 2) xg = x2 - lar + 1;
    imp.Show(xg + sp, yg + sp, d, coli);
}

}  // namespace armpanel
