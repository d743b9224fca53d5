// Pictures sent to an X window as plain images a strip at a time, with no shared memory: the
// X server keeps the window's pixels, the program only a strip's worth on their way. Before the
// window is mapped the strips go to a pixmap of its size, copied to the window in one request
// once it is up, so that it never shows a picture half sent.
#pragma once
#include <cstdint>
#include <vector>

#include "backends/window/frame_scale.h"
#include "backends/window/x11_connection.h"

namespace armpanel {

constexpr int kStripPixels = 16'384;  // the most a strip holds (64 KiB)

class X11Strips {
public:
    X11Strips() = default;
    ~X11Strips();
    X11Strips(const X11Strips&) = delete;
    X11Strips& operator=(const X11Strips&) = delete;

    // Takes the window of `x`; false (and unusable) when it is not on X or its pixels are not
    // 32 bits with 8 bits a colour.
    bool attach(const X11Connection& x);
    bool usable() const { return gc_ != nullptr; }
    PixelLayout layout() const { return layout_; }
    // The rows of `w` pixels a strip holds (at least 1), and its memory for them.
    int rows_for(int w) const { return w > 0 && w <= kStripPixels ? kStripPixels / w : 1; }
    std::uint32_t* strip(int w, int rows);
    // The strip's first h rows of w pixels, from its column `from_x`, to the window at (x, y).
    void put(int from_x, int x, int y, int w, int h, int strip_w);
    // A rectangle of the window in black.
    void fill_black(int x, int y, int w, int h);
    // Until shown(): drawing goes to a pixmap of this size (made anew when the size changes).
    void draw_offscreen(int w, int h);
    bool offscreen() const { return pixmap_ != 0; }
    // The window is mapped: what was drawn off screen goes to it whole, and drawing to it after.
    void shown();
    // Sends what was put (no round trip).
    void flush();
    void release();

private:
    unsigned long target() const { return pixmap_ ? pixmap_ : x_.window; }

    X11Connection x_;
    void* gc_ = nullptr;  // the X library's GC
    int depth_ = 0;
    PixelLayout layout_{16, 8, 0, 0};
    std::uint32_t masks_[3]{};
    std::vector<std::uint32_t> strip_;
    unsigned long pixmap_ = 0;
    int pixmap_w_ = 0, pixmap_h_ = 0;
};

}  // namespace armpanel
