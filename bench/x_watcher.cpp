/*
 * Polls an X display as a client of its own and works out afterwards when a window appeared and
 * when it first showed its final picture. watch_first_frame only gathers samples until the watch
 * ends, because the settled picture is known only from the last one, and then walks them from the
 * start. Each sample boils its pixel rows down to a hash, so pictures are compared without being
 * kept.
 */
#include "bench/x_watcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <thread>
#include <vector>

#include "backends/window/real_clock.h"

namespace armpanel {
namespace {

// Xlib's default handler would end the process; with this one the failed call returns and sample()
// reports the window as unmapped.
int ignore_errors(Display*, XErrorEvent*) { return 0; }  // a window unmapped between two calls

// hash and black mean something only while mapped is true.
struct Sample {
    std::int64_t at_ns;
    bool mapped;
    std::uint64_t hash;
    bool black;
};

// Three full rows, at a quarter, half and three quarters of the height.
Sample sample(Display* dpy, Window w, std::int64_t now) {
    Sample s{now, false, 0, false};
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return s;
    s.mapped = true;
    s.hash = 1469598103934665603ull;
    s.black = true;
    for (int k = 1; k <= 3; ++k) {
        XImage* image = XGetImage(dpy, w, 0, a.height * k / 4, static_cast<unsigned>(a.width), 1, AllPlanes, ZPixmap);
        // A failure at any row discards the whole sample, so a hash of fewer than three rows is
        // never compared.
        if (!image) return Sample{now, false, 0, false};
        for (int x = 0; x < a.width; ++x) {
            // Only the low 24 bits count; whatever the server leaves above them would upset both
            // the hash and the black test.
            const unsigned long p = XGetPixel(image, x, 0) & 0xFFFFFF;
            s.black &= p == 0;
            s.hash = (s.hash ^ p) * 1099511628211ull;
        }
        XDestroyImage(image);
    }
    return s;
}

}  // namespace

unsigned long find_window(void* display, const std::string& title) {
    auto* dpy = static_cast<Display*>(display);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    // Only direct children of the root are looked at, not windows nested deeper.
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

FirstFrame watch_first_frame(const std::string& display, const std::string& title, std::int64_t start_ns, double watch_s) {
    FirstFrame f;
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) {
        f.error = "cannot open the display " + display;
        return f;
    }
    auto* old = XSetErrorHandler(ignore_errors);
    const std::int64_t end_ns = start_ns + static_cast<std::int64_t>(watch_s * 1e9);
    std::vector<Sample> samples;
    Window w = 0;
    for (std::int64_t now = RealClock::monotonic_ns(); now < end_ns; now = RealClock::monotonic_ns()) {
        // looked for again until mapped: a program may put a first window of that title away
        if (samples.empty() || !samples.back().mapped) w = find_window(dpy, title);
        if (w) samples.push_back(sample(dpy, w, now));
        std::this_thread::sleep_for(std::chrono::microseconds(kWatchPeriodUs));
    }
    XSetErrorHandler(old);
    XCloseDisplay(dpy);
    // The last sample decides: a window that was shown but is gone at the end also counts as an
    // error.
    if (samples.empty() || !samples.back().mapped) {
        f.error = "no window titled " + title + " was shown";
        return f;
    }
    const std::uint64_t settled = samples.back().hash;
    std::uint64_t last = 0;
    for (const Sample& s : samples) {
        if (!s.mapped) continue;
        if (f.mapped_ms < 0) f.mapped_ms = static_cast<double>(s.at_ns - start_ns) / 1e6;
        // The last sample matches itself, so the walk always ends here and finished_ms is set.
        if (s.hash == settled) {
            f.finished_ms = static_cast<double>(s.at_ns - start_ns) / 1e6;
            break;
        }
        f.black_seen |= s.black;
        // Counts changes, not samples: hashes A A B A before the settled C give 3.
        if (s.hash != last) ++f.pictures_before;
        last = s.hash;
    }
    return f;
}

}  // namespace armpanel
