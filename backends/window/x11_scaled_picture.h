// A picture enlarged by the X server: painted at its own size into memory shared with the server,
// put into a pixmap of that size and drawn into the window at a whole factor by the RENDER
// extension (nearest pixel), so that the program keeps neither an enlarged copy nor a window
// surface, and only the picture's own pixels go to the server.
#pragma once
#include <cstdint>

#include "backends/window/x11_connection.h"

namespace armpanel {

class X11ScaledPicture {
public:
    X11ScaledPicture() = default;
    ~X11ScaledPicture();
    X11ScaledPicture(const X11ScaledPicture&) = delete;
    X11ScaledPicture& operator=(const X11ScaledPicture&) = delete;

    // Memory for w x h pixels (0x00RRGGBB, rows one after another) and a pixmap of that size, for
    // the window of `x` at `scale`; false, holding nothing, when the display lacks shared memory
    // or RENDER, or its pixels are not 0x00RRGGBB.
    bool make(const X11Connection& x, int w, int h, int scale);
    bool usable() const { return pixels_ != nullptr; }
    std::uint32_t* pixels() const { return pixels_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Picture pixels (x, y, w, h), painted, to the pixmap and enlarged into the window.
    void send(int x, int y, int w, int h);
    // The whole picture drawn into the window again from the pixmap.
    void show_all();
    // A rectangle of the window in black.
    void fill_black(int x, int y, int w, int h);
    // Returns once the server has read all that was sent: the memory may be painted again.
    void sync();
    void release();

private:
    X11Connection x_;
    int w_ = 0, h_ = 0, scale_ = 1;
    std::uint32_t* pixels_ = nullptr;
    void* image_ = nullptr;     // the shared memory's XImage (its segment's details hang from it)
    unsigned long pixmap_ = 0;
    unsigned long from_ = 0, to_ = 0;  // the RENDER pictures of the pixmap and the window
    void* gc_ = nullptr;
    bool sent_ = false;  // something was sent since the last sync
    unsigned long last_request_ = 0;  // the serial of the last request that reads the memory
};

}  // namespace armpanel
