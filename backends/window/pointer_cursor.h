// The program's mouse cursor shown as the X server's pointer over the panel window, so that a
// moving pointer costs no present: the server draws it where the pointer is. Only a cursor a
// pointer can show exactly goes there; any other is composed over the frame as before.
#pragma once
#include <cstdint>
#include <vector>

#include "backends/window/x11_connection.h"
#include "platform/frame.h"
#include "platform/mouse.h"

namespace armpanel {

// Colour numbers a cursor pixel can take without looking at the pixel under it.
constexpr int kCursorDark = 0;    // screen-mask bit 0, cursor-mask bit 0
constexpr int kCursorLight = 15;  // screen-mask bit 0, cursor-mask bit 1

// Whether a pointer shows the cursor as composing would: no pixel inverts the one under it (both
// mask bits set) and the hot spot lies inside the block.
bool pointer_can_show(const MouseCursorView& cursor);

// The cursor's block scaled `scale` times as two bitmaps (rows of (size + 7) / 8 bytes, bit 0 of
// a byte its leftmost pixel): the pixels shown, and which of them are light (the others dark).
struct PointerImage {
    int size = 0;
    int hot_x = 0, hot_y = 0;
    std::vector<std::uint8_t> shown, light;
};
PointerImage pointer_image(const MouseCursorView& cursor, int scale);

// What the panel window's pointer shows: nothing, or a cursor at a scale in two colours. An X
// cursor is made only when that changes.
class PointerCursor {
public:
    PointerCursor() = default;
    ~PointerCursor() { release(); }
    PointerCursor(const PointerCursor&) = delete;
    PointerCursor& operator=(const PointerCursor&) = delete;

    // The window's connection (none: every call does nothing).
    void attach(const X11Connection& x) { x_ = x; }
    // Whether the pointer can show cursors here: on X, and none failed to be made.
    bool usable() const { return x_.display && x_.window && !failed_; }
    // Shows `cursor` (null: nothing) at `scale`, its dark and light pixels in those colours.
    void show(const MouseCursorView* cursor, int scale, Rgb dark, Rgb light);
    // Sets the pointer again: SDL sets every window's pointer to its own whenever the pointer
    // passes between windows.
    void again();
    // Frees the X cursors, before the connection goes.
    void release();

private:
    struct Shape {
        int scale = 0;
        int hot_x = 0, hot_y = 0;
        std::uint16_t screen_mask[kCursorSize]{};
        std::uint16_t cursor_mask[kCursorSize]{};
        Rgb dark{}, light{};
        bool operator==(const Shape&) const = default;
    };
    X11Connection x_;
    unsigned long blank_ = 0;  // X cursors (0: none made yet)
    unsigned long made_ = 0;
    Shape made_shape_;
    bool showing_ = false;     // the pointer was set to made_ (else to blank_)
    bool set_ = false;         // the pointer was set at all
    bool failed_ = false;      // the server made no cursor of an image
};

}  // namespace armpanel
