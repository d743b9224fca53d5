// Polling a row of buttons with the mouse: press look, click on release, automatic repeat.
#include "obj3/obj3.h"
#include "platform/clock.h"

namespace armpanel {

namespace {

constexpr float kFirstRepeat = 0.5f;   // seconds held before the first repeat
constexpr float kRepeatEvery = 0.03f;  // seconds between later repeats

template <class Button>
bool mouse_on(const Button& b, const Mouse& m) {
    return b.x1 <= m.Xm && m.Xm <= b.x2 && b.y1 <= m.Ym && m.Ym <= b.y2;
}

template <class Button>
int poll_row(int num, Button* p, int modo) {
    Mouse m;
    int i = 0;
    while (i < num && p[i].p != 1) i++;
    if (i < num) {
        m.SM();
        if (!mouse_on(p[i], m)) {
            p[i].Aggiorna(0);
        } else if (!m.PSin) {
            p[i].ni = -1;
            p[i].Aggiorna(0);
            return i;
        } else {
            if (modo == 0) return -1;
            const double t = static_cast<double>(clock() - p[i].b) / kTicksPerSecond;
            if (t < kFirstRepeat + static_cast<double>(p[i].ni) * kRepeatEvery) return -1;
            p[i].ni++;
            return i;
        }
    }
    m.SM();
    for (int k = 0; k < num; k++) {
        if (!mouse_on(p[k], m)) continue;
        if (m.PSin) {
            p[k].Aggiorna(1);
            p[k].ni = 0;
            p[k].b = clock();
        }
        break;
    }
    return -1;
}

}  // namespace

int SceltaT(int num, PulText* p, int modo) { return poll_row(num, p, modo); }

int SceltaG(int num, PulGraf* p, int modo) { return poll_row(num, p, modo); }

}  // namespace armpanel
