// The mouse driver, reached as interrupt 33h with a register block; functions 0 to 4 and 9.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr int kMouseInterrupt = 0x33;
constexpr int kCursorSize = 16;  // cursor block is 16 x 16 pixels

union REGS {
    struct { std::uint16_t ax, bx, cx, dx, si, di, cflag, flags; } x;
    struct { std::uint8_t al, ah, bl, bh, cl, ch, dl, dh; } h;
};

// Segment registers; ES:DX of function 9 is the far address `es` + DX bytes.
struct SREGS {
    const void* es;
};

int int86(int intno, REGS* in, REGS* out);
int int86x(int intno, REGS* in, REGS* out, SREGS* seg);

// What a back end needs to compose the cursor over the frame (never drawn into the frame).
struct MouseCursorView {
    int x, y;                  // position in frame pixels
    bool visible;              // visibility counter is 0
    int hot_x, hot_y;          // hot spot inside the block
    std::uint16_t screen_mask[kCursorSize];
    std::uint16_t cursor_mask[kCursorSize];
};
MouseCursorView mouse_cursor();

// Host side: position in frame pixels (clamped to the screen) and button bits (1 left, 2 right, 4 middle).
void mouse_host_position(int x, int y);
void mouse_host_buttons(unsigned bits);
// Whether a driver answers function 0 (the program then warns and goes on).
void mouse_set_installed(bool installed);
void mouse_reset();

}  // namespace armpanel
