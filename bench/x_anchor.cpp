/*
 * Maps one window, then blocks in XNextEvent, so it wakes only when the server sends an event.
 */
#include "bench/x_anchor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace armpanel {

void idle_x_client() {
    Display* dpy = XOpenDisplay(nullptr);
    // _exit skips the exit handlers and stdio buffers a forked child inherits from its parent.
    if (!dpy) ::_exit(1);
    const int screen = DefaultScreen(dpy);
    const Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 1280, 960, 0, 0, 0x606060);
    XStoreName(dpy, w, kXAnchorTitle);
    XSelectInput(dpy, w, ExposureMask | PointerMotionMask | KeyPressMask);
    XMapWindow(dpy, w);
    const GC gc = XCreateGC(dpy, w, 0, nullptr);
    XSetForeground(dpy, gc, 0x606060);
    for (XEvent e;;) {
        XNextEvent(dpy, &e);
        // A count above 0 means more Expose events follow; the last one's fill covers the whole
        // window.
        if (e.type == Expose && e.xexpose.count == 0) XFillRectangle(dpy, w, gc, 0, 0, 1280, 960);
    }
}

}  // namespace armpanel
