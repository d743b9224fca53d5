/*
 * Sends pointer input over an X connection of its own, held for the object's lifetime; ok() must
 * be true before either sender is called.
 */
#include "tests/backends/window/xvfb/fake_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace armpanel {

FakePointer::FakePointer() {
    Display* dpy = XOpenDisplay(nullptr);
    dpy_ = dpy;
    int ev = 0, err = 0, major = 0, minor = 0;
    ok_ = dpy && XTestQueryExtension(dpy, &ev, &err, &major, &minor);
}

FakePointer::~FakePointer() {
    if (dpy_) XCloseDisplay(static_cast<Display*>(dpy_));
}

void FakePointer::move_to(int x, int y) {
    // Screen -1 is the one the pointer is on; CurrentTime is 0, here no delay.
    XTestFakeMotionEvent(static_cast<Display*>(dpy_), -1, x, y, CurrentTime);
    XFlush(static_cast<Display*>(dpy_));
}

void FakePointer::left_button(bool down) {
    XTestFakeButtonEvent(static_cast<Display*>(dpy_), 1, down ? True : False, CurrentTime);
    // Unflushed, the press could wait in Xlib's buffer while the caller times the hold.
    XFlush(static_cast<Display*>(dpy_));
}

}  // namespace armpanel
