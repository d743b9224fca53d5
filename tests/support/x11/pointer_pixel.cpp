// What the X pointer shows now, as the server draws it (the pointer is never in a window's
// screenshot): its size, and the colour of its pixels at offsets from its hot spot.
// Usage: armpanel-pointer-pixel [DX DY]...
// Prints "WxH+HOTX+HOTY:DIGEST" (the digest tells one image from another), then per offset
// RRGGBB, or "none" where the pointer shows nothing.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc % 2 != 1) {
        std::fprintf(stderr, "usage: %s [DX DY]...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "%s: the server gives no pointer image\n", argv[0]);
        return 1;
    }
    unsigned long digest = 5381;
    for (int k = 0; k < image->width * image->height; ++k) digest = (digest * 33 + (image->pixels[k] & 0xFFFFFFFFul)) & 0xFFFFFFFFul;
    std::printf("%dx%d+%d+%d:%08lx", image->width, image->height, image->xhot, image->yhot, digest);
    for (int k = 1; k + 1 < argc; k += 2) {
        const int x = image->xhot + std::atoi(argv[k]), y = image->yhot + std::atoi(argv[k + 1]);
        const unsigned long argb = x >= 0 && y >= 0 && x < image->width && y < image->height ? image->pixels[y * image->width + x] : 0;
        if ((argb >> 24) == 0)
            std::printf(" none");
        else
            std::printf(" %06lX", argb & 0xFFFFFF);
    }
    std::printf("\n");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
