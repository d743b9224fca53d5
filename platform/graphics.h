// Drawing services of the 640 x 480, 16-colour graphics mode, under the names the program uses.
// Everything draws into the in-memory frame (frame.h); a back end shows it.
#pragma once

namespace armpanel {

// initgraph's driver and mode numbers for VGA 640 x 480 x 16.
constexpr int VGA = 9;
constexpr int VGAHI = 2;

// Justification values of settextjustify.
constexpr int LEFT_TEXT = 0;
constexpr int CENTER_TEXT = 1;
constexpr int RIGHT_TEXT = 2;
constexpr int BOTTOM_TEXT = 0;
constexpr int TOP_TEXT = 2;

// Fonts of settextstyle: 0 is the built-in 8 x 8 bitmap font, 2 the small font (metrics only matter).
constexpr int DEFAULT_FONT = 0;
constexpr int SMALL_FONT = 2;
constexpr int HORIZ_DIR = 0;
constexpr int VERT_DIR = 1;

// Text magnification of settextstyle, clamped to 1..kMaxTextSize.
constexpr int kMaxTextSize = 10;

// putimage operations: copy, XOR, OR, AND, copy of the inverse.
constexpr int COPY_PUT = 0;
constexpr int XOR_PUT = 1;
constexpr int OR_PUT = 2;
constexpr int AND_PUT = 3;
constexpr int NOT_PUT = 4;

void initgraph(int* driver, int* mode, const char* path);
void closegraph();

void setcolor(int colour);
int getcolor();
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int pattern, int colour);

void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int x1, int y1, int x2, int y2);
void bar(int x1, int y1, int x2, int y2);
void fillellipse(int x, int y, int xradius, int yradius);

void settextstyle(int font, int direction, int size);
void settextjustify(int horiz, int vert);
int textwidth(const char* text);
int textheight(const char* text);
void outtextxy(int x, int y, const char* text);

unsigned imagesize(int x1, int y1, int x2, int y2);
void getimage(int x1, int y1, int x2, int y2, void* block);
void putimage(int x, int y, const void* block, int op);

// colour number -> palette register value (0..63)
void setpalette(int colournum, int colour);
// hardware colour register -> six-bit intensities 0..63
void setrgbpalette(int colournum, int red, int green, int blue);

}  // namespace armpanel
