// Empty bodies of services not written yet; each is removed from here when it lands.
#include "platform/dos.h"
#include <cstdlib>
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace armpanel {

// graphics
void initgraph(int*, int*, const char*) {}
void closegraph() {}
void setcolor(int) {}
int getcolor() { return 0; }
void setlinestyle(int, unsigned, int) {}
void setfillstyle(int, int) {}
void putpixel(int, int, int) {}
int getpixel(int, int) { return 0; }
void line(int, int, int, int) {}
void rectangle(int, int, int, int) {}
void bar(int, int, int, int) {}
void fillellipse(int, int, int, int) {}
void settextstyle(int, int, int) {}
void settextjustify(int, int) {}
// Both text measures are 0 here, so a box sized from them is empty.
int textwidth(const char*) { return 0; }
int textheight(const char*) { return 0; }
void outtextxy(int, int, const char*) {}
// The size is 0 and getimage writes nothing, so a buffer passed to getimage keeps what its owner
// put there.
unsigned imagesize(int, int, int, int) { return 0; }
void getimage(int, int, int, int, void*) {}
void putimage(int, int, const void*, int) {}
void setpalette(int, int) {}
void setrgbpalette(int, int, int, int) {}

// frame
namespace { std::uint8_t pending_frame[kScreenWidth * kScreenHeight]; }
// Both accessors hand out the same static array, one byte per pixel and zero at start. A write
// through the mutable one shows in the other, although frame_generation stays 0 and so never
// signals a change.
const std::uint8_t* frame_pixels() { return pending_frame; }
std::uint8_t* frame_pixels_mut() { return pending_frame; }
std::uint64_t frame_generation() { return 0; }
void frame_touch() {}
Rgb frame_colour(int) { return {0, 0, 0}; }
bool graphics_active() { return false; }
void frame_reset() {}

// keyboard
int kbhit() { host().poll(Poll::keyboard_empty); return 0; }
// Returns at once instead of waiting. By the convention in pc_keys.h a 0 announces an extended
// key, and a second read then gives scan code 0.
int getch() { return 0; }
int bioskey(int) { return 0; }
void keyboard_push(int, int) {}
void keyboard_set_insert(bool) {}
bool keyboard_insert() { return false; }
// Agrees with kbhit, which reports no key; keyboard_push drops its key, so the queue stays empty.
bool keyboard_empty() { return true; }
void keyboard_reset() {}

// mouse driver
int int86(int, REGS* in, REGS* out) { *out = *in; host().poll(Poll::mouse_read); return 0; }
// The registers come back as they went in, so the caller reads defined values; unlike int86, this
// one does not poll the host.
int int86x(int, REGS* in, REGS* out, SREGS*) { *out = *in; return 0; }
MouseCursorView mouse_cursor() { return {}; }
void mouse_host_position(int, int) {}
void mouse_host_buttons(unsigned) {}
void mouse_set_installed(bool) {}
void mouse_reset() {}

// dos
int findfirst(const char*, ffblk*, int) { return -1; }
// Like findfirst, fails at once and leaves the ffblk untouched, so a caller must not read a file
// name from it.
int findnext(ffblk*) { return -1; }
char* searchpath(const char*) { return nullptr; }
const char* find_in_current_dir(const char*) { return nullptr; }
int system(const char*) { return -1; }
// The host gets the exit code first. The abort after it keeps exit from ever returning to its
// caller, even if end_program does.
void exit(int code) { host().end_program(code); std::abort(); }

}  // namespace armpanel
