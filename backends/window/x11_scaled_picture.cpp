// Apart from the rest: the X library's and its extensions' names.
#include "backends/window/x11_scaled_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace armpanel {
namespace {

// Lets the X server do the enlarging of a picture the program paints in memory both share. make()
// builds the whole set: segment, pixmap, graphics context and two RENDER pictures. The caller then
// paints the pixels and calls send(), which copies a rectangle to the pixmap and draws it scaled
// into the window. The server reads the memory some time after send() returns, so sync() has to
// come before the same pixels are painted again. A non-null pixels_ means that the whole set is
// held.
Display* display_of(const X11Connection& x) { return static_cast<Display*>(x.display); }

// At file scope because an Xlib error handler gets no pointer of the caller's.
bool attach_failed = false;
int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

// The server attaches the segment (a server on another machine cannot): false when it could not.
bool server_attaches(Display* d, XShmSegmentInfo* info) {
    attach_failed = false;
    // Errors of earlier requests arrive here, while the previous handler is still in place, and
    // aren't taken for a failed attach.
    XSync(d, False);
    auto* before = XSetErrorHandler(note_attach_error);
    const bool asked = XShmAttach(d, info);
    // XShmAttach only queues a request; the server's refusal comes back during this round trip, so
    // the handler must stay until it ends.
    XSync(d, False);
    XSetErrorHandler(before);
    return asked && !attach_failed;
}

}  // namespace

X11ScaledPicture::~X11ScaledPicture() { release(); }

// Until pixels_ is set, release() does nothing, so each early failure undoes its own steps.
bool X11ScaledPicture::make(const X11Connection& x, int w, int h, int scale) {
    release();
    if (x.fd < 0 || !x.display || !x.window || w <= 0 || h <= 0 || scale < 1) return false;
    Display* d = display_of(x);
    int event = 0, error = 0;
    if (!XShmQueryExtension(d) || !XRenderQueryExtension(d, &event, &error)) return false;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, x.window, &a) || !a.visual || a.depth != 24 || a.visual->red_mask != 0xFF0000 ||
        a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF)
        return false;
    XRenderPictFormat* window_format = XRenderFindVisualFormat(d, a.visual);
    XRenderPictFormat* pixmap_format = XRenderFindStandardFormat(d, PictStandardRGB24);
    if (!window_format || !pixmap_format) return false;
    auto* info = new XShmSegmentInfo{};
    XImage* image = XShmCreateImage(d, a.visual, 24, ZPixmap, nullptr, info, static_cast<unsigned>(w), static_cast<unsigned>(h));
    // Callers paint rows with no padding between them: a width of 320 needs exactly 1280 bytes a
    // line.
    if (!image || image->bits_per_pixel != 32 || image->bytes_per_line != w * 4) {
        if (image) XDestroyImage(image);
        delete info;
        return false;
    }
    info->shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h), IPC_CREAT | 0600);
    // shmat reports failure as -1, not null; a failed shmget is given the same value, so one test
    // covers both.
    void* memory = info->shmid >= 0 ? shmat(info->shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (memory == reinterpret_cast<void*>(-1)) {
        if (info->shmid >= 0) shmctl(info->shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        delete info;
        return false;
    }
    info->shmaddr = image->data = static_cast<char*>(memory);
    info->readOnly = True;
    const bool attached = server_attaches(d, info);
    // Marked only after the server's attach attempt. From here the kernel drops the segment at the
    // last detach, even if the program dies.
    shmctl(info->shmid, IPC_RMID, nullptr);  // gone once both let go
    if (!attached) {
        shmdt(memory);
        image->data = nullptr;
        XDestroyImage(image);
        delete info;
        return false;
    }
    x_ = x;
    w_ = w;
    h_ = h;
    scale_ = scale;
    image_ = image;
    image->obdata = reinterpret_cast<char*>(info);
    pixels_ = static_cast<std::uint32_t*>(memory);
    pixmap_ = XCreatePixmap(d, x.window, static_cast<unsigned>(w), static_cast<unsigned>(h), 24);
    gc_ = XCreateGC(d, x.window, 0, nullptr);
    // The colour fill_black() paints with.
    XSetForeground(d, static_cast<GC>(gc_), BlackPixel(d, DefaultScreen(d)));
    from_ = XRenderCreatePicture(d, pixmap_, pixmap_format, 0, nullptr);
    to_ = XRenderCreatePicture(d, x.window, window_format, 0, nullptr);
    // window pixel (u, v) shows picture pixel (u / scale, v / scale)
    const XFixed one = XDoubleToFixed(1.0), shrink = XDoubleToFixed(1.0 / scale);
    // The transform leads from window back to picture, hence the inverse of the scale: at 3,
    // window columns 3 to 5 all read picture column 1.
    XTransform t{{{shrink, 0, 0}, {0, shrink, 0}, {0, 0, one}}};
    XRenderSetPictureTransform(d, from_, &t);
    XRenderSetPictureFilter(d, from_, FilterNearest, nullptr, 0);
    return true;
}

void X11ScaledPicture::release() {
    if (!pixels_) return;
    Display* d = display_of(x_);
    auto* image = static_cast<XImage*>(image_);
    auto* info = reinterpret_cast<XShmSegmentInfo*>(image->obdata);
    XRenderFreePicture(d, from_);
    XRenderFreePicture(d, to_);
    XFreePixmap(d, pixmap_);
    XFreeGC(d, static_cast<GC>(gc_));
    XShmDetach(d, info);
    // The server must have finished with the segment and the pictures before the memory is
    // unmapped below.
    XSync(d, False);
    shmdt(info->shmaddr);
    image->data = nullptr;
    image->obdata = nullptr;
    XDestroyImage(image);
    delete info;
    pixels_ = nullptr;
    image_ = nullptr;
    x_ = {};
    sent_ = false;
}

// The rectangle is in picture pixels and isn't clipped, so it must lie inside the picture. At
// scale 2, (10, 20, 30, 40) fills 60 x 80 window pixels from (20, 40).
void X11ScaledPicture::send(int x, int y, int w, int h) {
    if (!pixels_ || w <= 0 || h <= 0) return;
    Display* d = display_of(x_);
    XShmPutImage(d, pixmap_, static_cast<GC>(gc_), static_cast<XImage*>(image_), x, y, x, y, static_cast<unsigned>(w),
                 static_cast<unsigned>(h), False);
    XRenderComposite(d, PictOpSrc, from_, None, to_, x * scale_, y * scale_, 0, 0, x * scale_, y * scale_,
                     static_cast<unsigned>(w * scale_), static_cast<unsigned>(h * scale_));
    // The serial of the composite just queued. Requests are handled in order, so once it is
    // passed, the put before it has read the memory.
    last_request_ = NextRequest(d) - 1;
    XFlush(d);
    sent_ = true;
}

// Reads only the pixmap, never the shared memory, so sent_ and last_request_ stay as they are.
void X11ScaledPicture::show_all() {
    if (!pixels_) return;
    Display* d = display_of(x_);
    XRenderComposite(d, PictOpSrc, from_, None, to_, 0, 0, 0, 0, 0, 0, static_cast<unsigned>(w_ * scale_),
                     static_cast<unsigned>(h_ * scale_));
    XFlush(d);
}

// Takes window pixels, unlike send(), and doesn't flush.
void X11ScaledPicture::fill_black(int x, int y, int w, int h) {
    if (pixels_ && w > 0 && h > 0)
        XFillRectangle(display_of(x_), x_.window, static_cast<GC>(gc_), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// An event or reply read since (the pointer's motion, as a drag has) already says the server is
// past the last request: then no round trip is made.
void X11ScaledPicture::sync() {
    if (!pixels_ || !sent_) return;
    Display* d = display_of(x_);
    if (XLastKnownRequestProcessed(d) < last_request_) XSync(d, False);
    sent_ = false;
}

}  // namespace armpanel
