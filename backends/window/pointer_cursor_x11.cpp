// The X side of the panel's pointer: cursors made from two bitmaps, set on the window.
#include <X11/Xlib.h>

#include "backends/window/pointer_cursor.h"

namespace armpanel {
namespace {

// Xlib channels are 16 bits wide; the factor 257 spreads 0 to 255 over the full range, as 255 *
// 257 = 65535.
XColor x_colour(Rgb c) {
    XColor x{};
    x.red = static_cast<unsigned short>(c.r * 257);
    x.green = static_cast<unsigned short>(c.g * 257);
    x.blue = static_cast<unsigned short>(c.b * 257);
    x.flags = DoRed | DoGreen | DoBlue;
    return x;
}

// A cursor of `shown` pixels, the `light` ones in the foreground colour; 0 when it cannot be made.
Cursor make_cursor(Display* d, Window w, const PointerImage& image, Rgb dark, Rgb light) {
    const auto size = static_cast<unsigned>(image.size);
    Pixmap source = XCreateBitmapFromData(d, w, reinterpret_cast<const char*>(image.light.data()), size, size);
    Pixmap mask = XCreateBitmapFromData(d, w, reinterpret_cast<const char*>(image.shown.data()), size, size);
    Cursor c = 0;
    if (source && mask) {
        XColor fg = x_colour(light), bg = x_colour(dark);
        c = XCreatePixmapCursor(d, source, mask, &fg, &bg, static_cast<unsigned>(image.hot_x), static_cast<unsigned>(image.hot_y));
    }
    // The cursor does not need its bitmaps once it is made, so both can go at once; each is tested
    // alone because one may exist without the other.
    if (source) XFreePixmap(d, source);
    if (mask) XFreePixmap(d, mask);
    return c;
}

// A pointer that shows nothing.
PointerImage blank_image() {
    constexpr int kSize = 8;  // one byte a row
    PointerImage image;
    image.size = kSize;
    image.shown.assign(kSize, 0);
    image.light.assign(kSize, 0);
    return image;
}

}  // namespace

void PointerCursor::show(const MouseCursorView* cursor, int scale, Rgb dark, Rgb light) {
    if (!x_.display || !x_.window) return;
    auto* d = static_cast<Display*>(x_.display);
    if (!cursor) {
        if (set_ && !showing_) return;
        // The colours do not matter as no pixel is shown, so one blank cursor serves until
        // release().
        if (!blank_) blank_ = make_cursor(d, x_.window, blank_image(), dark, light);
        showing_ = false;
        again();
        return;
    }
    Shape shape{scale, cursor->hot_x, cursor->hot_y, {}, {}, dark, light};
    std::copy(cursor->screen_mask, cursor->screen_mask + kCursorSize, shape.screen_mask);
    std::copy(cursor->cursor_mask, cursor->cursor_mask + kCursorSize, shape.cursor_mask);
    // An unchanged shape is reused: if the blank pointer came in between, only again() runs. made_
    // is tested as well, so that after a failure the next call tries anew.
    if (made_ && shape == made_shape_) {
        if (set_ && showing_) return;
    } else {
        if (made_) XFreeCursor(d, made_);
        made_ = make_cursor(d, x_.window, pointer_image(*cursor, scale), dark, light);
        made_shape_ = shape;
        // A failure makes usable() false, and again() then finds no cursor and leaves the window's
        // pointer as it was.
        failed_ = made_ == 0;
    }
    showing_ = true;
    again();
}

void PointerCursor::again() {
    if (!x_.display || !x_.window) return;
    const Cursor c = showing_ ? made_ : blank_;
    if (!c) return;
    auto* d = static_cast<Display*>(x_.display);
    XDefineCursor(d, x_.window, c);
    // Xlib buffers requests; without the flush the new pointer could wait until some later call
    // sends it.
    XFlush(d);
    set_ = true;
}

void PointerCursor::release() {
    if (!x_.display) return;
    auto* d = static_cast<Display*>(x_.display);
    if (made_) XFreeCursor(d, made_);
    if (blank_) XFreeCursor(d, blank_);
    made_ = blank_ = 0;
    set_ = showing_ = failed_ = false;
    // With x_ cleared a second release returns at once, so the destructor can follow an explicit
    // call without touching a connection that is gone.
    x_ = {};
}

}  // namespace armpanel
