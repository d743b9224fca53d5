// Apart from the rest: the X library's names.
#include "backends/window/x11_strips.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace armpanel {
namespace {

// Sends pictures through the connection itself, one strip of pixels at a time. attach() accepts a
// window and records its pixel format; the caller then fills the memory from strip() and hands it
// over with put(). Drawing goes to the pixmap while there is one, otherwise to the window;
// draw_offscreen() creates it and shown() copies it over and drops it. A non-null gc_ marks the
// object as usable.
Display* display_of(const X11Connection& x) { return static_cast<Display*>(x.display); }

// The position of the lowest set bit: 0xFF0000 gives 16. A zero mask gives 0 instead of looping
// forever.
int shift_of(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1ul)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Depth counts only the meaningful bits; a server may store depth 24 in another pixel size, so its
// format list is asked.
bool bits_per_pixel_32(Display* d, int depth) {
    int n = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &n);
    bool found = false;
    for (int i = 0; i < n; ++i) found |= formats[i].depth == depth && formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    return found;
}

}  // namespace

X11Strips::~X11Strips() { release(); }

bool X11Strips::attach(const X11Connection& x) {
    release();
    if (x.fd < 0 || !x.display || !x.window) return false;
    Display* d = display_of(x);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, x.window, &a) || !a.visual) return false;
    const unsigned long r = a.visual->red_mask, g = a.visual->green_mask, b = a.visual->blue_mask;
    // A 10-bit mask such as 0x3FF00000 shifts down to 0x3FF and is refused, as is an empty mask.
    const bool eight_bits = r >> shift_of(r) == 0xFF && g >> shift_of(g) == 0xFF && b >> shift_of(b) == 0xFF;
    if (!eight_bits || a.depth < 24 || !bits_per_pixel_32(d, a.depth)) return false;
    x_ = x;
    depth_ = a.depth;
    layout_ = PixelLayout{shift_of(r), shift_of(g), shift_of(b), 0};
    masks_[0] = static_cast<std::uint32_t>(r);
    masks_[1] = static_cast<std::uint32_t>(g);
    masks_[2] = static_cast<std::uint32_t>(b);
    gc_ = XCreateGC(d, x.window, 0, nullptr);
    if (gc_) XSetForeground(d, static_cast<GC>(gc_), BlackPixel(d, DefaultScreen(d)));
    return gc_ != nullptr;
}

void X11Strips::release() {
    if (gc_) {
        Display* d = display_of(x_);
        if (pixmap_) XFreePixmap(d, pixmap_);
        XFreeGC(d, static_cast<GC>(gc_));
    }
    gc_ = nullptr;
    pixmap_ = 0;
    x_ = {};
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<std::uint32_t>().swap(strip_);
}

// The pointer holds until the next strip() or release(), since resizing may move the memory.
std::uint32_t* X11Strips::strip(int w, int rows) {
    strip_.resize(static_cast<std::size_t>(std::max(1, w)) * static_cast<std::size_t>(std::max(1, rows)));
    return strip_.data();
}

// strip_w must be the width given to strip(), as it sets the row stride. XPutImage has taken the
// pixels when it returns, so the strip can be refilled at once.
void X11Strips::put(int from_x, int x, int y, int w, int h, int strip_w) {
    if (!gc_ || w <= 0 || h <= 0) return;
    XImage image{};
    image.width = strip_w;
    image.height = h;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(strip_.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth_;
    image.bytes_per_line = strip_w * 4;
    image.bits_per_pixel = 32;
    image.red_mask = masks_[0];
    image.green_mask = masks_[1];
    image.blue_mask = masks_[2];
    // Fills in the image's function pointers, which a hand-built XImage lacks.
    if (!XInitImage(&image)) return;
    XPutImage(display_of(x_), target(), static_cast<GC>(gc_), &image, from_x, 0, x, y, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
}

void X11Strips::fill_black(int x, int y, int w, int h) {
    if (gc_ && w > 0 && h > 0)
        XFillRectangle(display_of(x_), target(), static_cast<GC>(gc_), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// The same size keeps the pixmap and its drawing; another size starts with undefined contents, so
// everything must be drawn again.
void X11Strips::draw_offscreen(int w, int h) {
    if (!gc_ || (pixmap_ && pixmap_w_ == w && pixmap_h_ == h)) return;
    Display* d = display_of(x_);
    if (pixmap_) XFreePixmap(d, pixmap_);
    pixmap_ = XCreatePixmap(d, x_.window, static_cast<unsigned>(std::max(1, w)), static_cast<unsigned>(std::max(1, h)),
                            static_cast<unsigned>(depth_));
    pixmap_w_ = w;
    pixmap_h_ = h;
}

void X11Strips::shown() {
    if (!gc_ || !pixmap_) return;
    Display* d = display_of(x_);
    XCopyArea(d, pixmap_, x_.window, static_cast<GC>(gc_), 0, 0, static_cast<unsigned>(pixmap_w_),
              static_cast<unsigned>(pixmap_h_), 0, 0);
    // Can be freed right after the copy is queued, because the server runs requests in order.
    XFreePixmap(d, pixmap_);
    pixmap_ = 0;
    XFlush(d);
}

void X11Strips::flush() {
    if (gc_) XFlush(display_of(x_));
}

}  // namespace armpanel
