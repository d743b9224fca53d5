// The pop-up window: saves the screen under it, draws a framed panel with a title bar,
// and puts the saved pixels back on closing.
#include <cstdlib>

#include "obj3/bounded_copy.h"
#include "obj3/obj3.h"
#include "platform/graphics.h"

namespace armpanel {

namespace {

constexpr int kTitleInset = 7;    // title bar and work-area outline start inside the panel
constexpr int kTitleBottom = 27;  // title bar's bottom row below y1

void title_bar(const Window& w) {
    Palette colp;
    colp.Set(0, 15, 3, 8, 15, 0, 1, 1, 0, 8, 7, 15, 0, 15, 1, 1);
    PulText t;
    t.SetShow(w.x1 + kTitleInset, w.y1 + kTitleInset, w.x2 - kTitleInset, w.y1 + kTitleBottom,
              1, 0, 1, w.title, 1, 1, 0, 0, 0, colp);
}

}  // namespace

void Window::Apri(int _x1, int _y1, int _x2, int _y2, const char* _title) {
    Mouse m;
    m.DC();
    x1 = _x1;
    y1 = _y1;
    x2 = _x2;
    y2 = _y2;
    copy_bounded(title, kWindowTitleCapacity, _title);
    const unsigned size = imagesize(x1, y1, x2 + kWindowShadow, y2 + kWindowShadow);
    bk1 = size != 0 ? std::malloc(size) : nullptr;
    if (bk1) getimage(x1, y1, x2 + kWindowShadow, y2 + kWindowShadow, bk1);
    Finestra outer;
    outer.SetShow(x1, y1, x2, y2, 1, kWindowShadow, 1, 0, 15, 7, 8);
    Finestra inner;
    inner.SetShow(x1 + 2, y1 + 2, x2 - 2, y2 - 2, 4, 0, 1, 3, 8, 7, 15);
    title_bar(*this);
    setcolor(0);
    rectangle(x1 + kTitleInset, y1 + kTitleInset, x2 - kTitleInset, y2 - kTitleInset);
    m.AC();
}

void Window::Clear(const char* _title) {
    Mouse m;
    m.DC();
    copy_bounded(title, kWindowTitleCapacity, _title);
    barra(x1 + kTitleInset, y1 + kTitleInset, x2 - kTitleInset, y2 - kTitleInset, 0, 7, 0, 1);
    title_bar(*this);
    m.AC();
}

void Window::Chiudi() {
    if (!bk1) return;
    Mouse m;
    m.DC();
    putimage(x1, y1, bk1, COPY_PUT);
    std::free(bk1);
    bk1 = nullptr;  // a second close must not free the block again
    m.AC();
}

}  // namespace armpanel
