// The indicator lamp: a disc with a black rim, lit or dark grey.
#include "obj3/obj3.h"
#include "platform/graphics.h"

namespace armpanel {

namespace {
constexpr int kOffColour = 8;  // dark grey
constexpr int kRimColour = 0;
}  // namespace

void Led::Set(int _xL, int _yL, int _rL, int _cL, int _sL) {
    xL = _xL;
    yL = _yL;
    rL = _rL;
    cL = _cL;
    sL = _sL;
}

void Led::SetShow(int _xL, int _yL, int _rL, int _cL, int _sL) {
    Set(_xL, _yL, _rL, _cL, _sL);
    Show();
}

void Led::Show() {
    Mouse m;
    m.DC();
    setcolor(kRimColour);
    setfillstyle(1, sL != 0 ? cL : kOffColour);
    fillellipse(xL, yL, rL, rL);
    m.AC();
}

void Led::Accendi() {
    if (sL == 1) return;
    sL = 1;
    Show();
}

void Led::Spegni() {
    if (sL == 0) return;
    sL = 0;
    Show();
}

}  // namespace armpanel
