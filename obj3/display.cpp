// The seven-segment readout: digits of one-pixel lines, redrawn only on a change.
#include <cstdlib>

#include "obj3/obj3.h"
#include "platform/graphics.h"

namespace armpanel {

namespace {

// Draws the value m as c digits centred in a Finestra frame. Show() redraws them unconditionally;
// Aggiorna() skips the work when the value is unchanged and sta says the digits are on the screen.
// Set(), Cancella() and a change of colour clear sta, so the next Aggiorna() draws even for the
// same value.
constexpr int kLar = 6;    // digit cell width
constexpr int kAlt = 11;   // digit cell height
constexpr int kSegments = 7;

struct Segment {
    int xd1, yd1, xd2, yd2;
};

// Top, upper right, lower right, bottom, lower left, upper left, middle.
constexpr Segment kSegment[kSegments] = {
    {1, 0, kLar - 2, 0},
    {kLar - 1, 1, kLar - 1, kAlt / 2 - 1},
    {kLar - 1, kAlt / 2 + 1, kLar - 1, kAlt - 2},
    {1, kAlt - 1, kLar - 2, kAlt - 1},
    {0, kAlt / 2 + 1, 0, kAlt - 2},
    {0, 1, 0, kAlt / 2 - 1},
    {1, kAlt / 2, kLar - 2, kAlt / 2},
};

// Expects d from 0 to 9; most cases list the digits that leave the segment dark. For d = 7 only
// segments 0, 1 and 2 are lit.
bool segment_lit(int seg, int d) {
    switch (seg) {
    case 0: return d != 1 && d != 4;
    case 1: return d != 5 && d != 6;
    case 2: return d != 2;
    case 3: return d != 1 && d != 4 && d != 7;
    case 4: return d == 0 || d == 2 || d == 6 || d == 8;
    case 5: return d != 1 && d != 2 && d != 3 && d != 7;
    default: return d != 0 && d != 1 && d != 7;
    }
}

}  // namespace

void Display::Set(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                  int _c0, int _c1, int _c2, int _c3, int _m, int _c, int _g, int _coln) {
    Finestra::Set(_x1, _y1, _x2, _y2, _bor, _omb, _prf, _c0, _c1, _c2, _c3);
    m = _m;
    c = _c;
    g = _g;
    coln = _coln;
    sta = 0;
}

void Display::SetShow(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                      int _c0, int _c1, int _c2, int _c3, int _m, int _c, int _g, int _coln) {
    Set(_x1, _y1, _x2, _y2, _bor, _omb, _prf, _c0, _c1, _c2, _c3, _m, _c, _g, _coln);
    // The frame goes first, since its face would cover the digits.
    Finestra::Show();
    Show();
}

void Display::Aggiorna(int _m) {
    if (_m == m && sta != 0) return;
    m = _m;
    Show();
}

void Display::Show() {
    // A readout has no sign position: a negative value shows its magnitude.
    const int count = c < 0 ? 0 : c > kDisplayMaxDigits ? kDisplayMaxDigits : c;
    int digit[kDisplayMaxDigits];
    // Widened before taking the absolute value, because the magnitude of the lowest int does not
    // fit in an int.
    long long value = std::llabs(static_cast<long long>(m));
    // Digits come out lowest first and those beyond count are dropped: with c = 3, 1234 shows as
    // 234 and 5 as 005.
    for (int i = 0; i < count; i++) {
        digit[i] = static_cast<int>(value % 10);
        value /= 10;
    }
    // With x1 = 10, x2 = 50, three digits and g = 0, this gives (60 - 18 - 4) / 2 + 1 = 20.
    int xd = (x1 + x2 - kLar * count - (count - 1) * (2 * g + 2)) / 2 + 1;
    const int yd = (y1 + y2 - kAlt) / 2 + 1;
    Mouse mo;
    mo.DC();
    for (int i = count - 1; i >= 0; i--) {
        for (int s = 0; s < kSegments; s++) {
            // Dark segments are painted in the face colour, which wipes the previous digit without
            // clearing the cell.
            setcolor(segment_lit(s, digit[i]) ? coln : colf[2]);
            const Segment& e = kSegment[s];
            line(xd + e.xd1, yd + e.yd1, xd + e.xd2, yd + e.yd2);
        }
        xd += kLar + 2 * g + 2;
    }
    mo.AC();
    sta = 1;
}

void Display::Cancella() {
    Finestra::Show();
    sta = 0;
}

void Display::SetColor(int _coln) {
    if (_coln == coln) return;
    coln = _coln;
    sta = 0;
}

}  // namespace armpanel
