// The widget toolkit: mouse, frames, labels, colour sets, text and picture buttons with their
// polling, seven-segment readouts, lamps, BMP pictures, pop-up windows and a drop-down menu bar.
// Plain classes with public fields: Set stores, Show draws, Aggiorna redraws only on a change.
#pragma once
#include "platform/mouse.h"

namespace armpanel {

constexpr int kPaletteSize = 16;          // colour numbers in a Palette
constexpr int kCursorShapes = 11;         // mouse cursor shapes 0..10
constexpr int kTextCapacity = 24;         // characters of a label
constexpr int kImageNameCapacity = 19;    // characters of a picture's file name
constexpr int kImageMaxSide = 255;        // picture width and height come from one byte
constexpr int kDisplayMaxDigits = 10;     // digits of a readout
constexpr int kWindowTitleCapacity = 19;  // characters of a window title
constexpr int kWindowShadow = 3;          // pixels of a window's shadow
constexpr int kMenuTitles = 5;            // titles of the menu bar
constexpr int kMenuEntries = 10;          // stored entries per title
constexpr int kEntryDosName = 4;          // PulText::Get mode: the characters a DOS file name allows
constexpr int kMenuEntriesShown = 5;      // entries a drop-down shows
constexpr int kMenuTextCapacity = 22;     // characters of a stored title or entry
constexpr int kMenuLineCapacity = 20;     // characters of a menu file line before its line end

struct Palette {
    int col[kPaletteSize];
    void Set(int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7,
             int c8, int c9, int c10, int c11, int c12, int c13, int c14, int c15);
};

// The two colour sets that recur everywhere: grey buttons (frame and label, released and
// pressed), and the map from the standard 16-colour picture palette to the display's colours.
inline constexpr Palette kGreyButtonColours{{0, 15, 7, 8, 15, 0, 1, 1, 0, 8, 7, 15, 0, 15, 1, 1}};
inline constexpr Palette kPictureColourMap{{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}};

// Cursor shapes: 32 mask words each (screen mask, then cursor mask) and hot spots.
extern const unsigned short cur[kCursorShapes][32];
extern const int cx[kCursorShapes];
extern const int cy[kCursorShapes];

class Mouse {
public:
    REGS regs;             // request and reply of the last driver call
    int Xm;                // cursor column at the last SM
    int Ym;                // cursor row at the last SM
    int Tm;                // cursor shape last chosen, 0 to 10
    unsigned char Bmouse;  // button bits at the last SM: 1 left, 2 right, 4 middle
    unsigned char PSin;    // 1 while the left button is down
    unsigned char PCen;    // the same for the middle button
    unsigned char PDes;    // the same for the right button

    void Mint(int x);
    int Attiva();
    void AC();
    void DC();
    void SM();
    void PC(int x, int y);
    void CM(int tipo);
};

class Finestra {
public:
    int colf[4];         // border, light bevel (top, left), face, dark bevel (bottom, right)
    int x1, y1, x2, y2;  // corners, both included
    int bor, omb, prf;   // border outlines, shadow offset, bevel depth (0: none of each)

    void Set(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
             int _c0, int _c1, int _c2, int _c3);
    void SetShow(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                 int _c0, int _c1, int _c2, int _c3);
    void SetColor(int _c0, int _c1, int _c2, int _c3);
    void Show();
};

class Text {
public:
    char s[kTextCapacity + 1];
    int xt, yt;      // anchor: the label is centred vertically on yt
    int j, g, d, c;  // placement on xt (0 left edge, 1 centred, 2 right edge), size, direction, font
    int colt[4];     // text colour, shadow colour, shadow offset right, shadow offset down

    void Set(int _xt, int _yt, const char* _s, int _j, int _g, int _d, int _c,
             int _c0, int _c1, int _c2, int _c3);
    void SetShow(int _xt, int _yt, const char* _s, int _j, int _g, int _d, int _c,
                 int _c0, int _c1, int _c2, int _c3);
    void SetColor(int _c0, int _c1, int _c2, int _c3);
    void Show(int sx, int sy);
};

void outtextxyo(int x, int y, const char* str, int sx, int sy, int c1, int c2);

class PulText : public Finestra, public Text {
public:
    int p;     // 0 released, otherwise pressed
    long b;    // clock tick of the last press seen by the polling
    int ni;    // repeats delivered since that press; -1 after a release
    int colf1[4], colf2[4], colt1[4], colt2[4];  // frame and label colours, released and pressed

    void Set(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
             const char* _s, int _j, int _g, int _d, int _c, int _p, Palette _colp);
    void SetShow(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                 const char* _s, int _j, int _g, int _d, int _c, int _p, Palette _colp);
    void Show();
    void Aggiorna(int _p);
    void Get(int mode, int nc);
};

class Image {
public:
    int a;  // height
    int l;  // width
    char ti[kImageNameCapacity + 1];  // the file it was loaded from
    unsigned char* n;                 // the pixel bytes, two to a byte; null while none is loaded

    void Carica(const char* name);
    void Show(int x, int y, int di, Palette col);
};

class PulGraf : public Finestra {
public:
    int j, d, p;             // placement (0 left, 1 centred, 2 right), orientation 0 to 3, pressed
    int colf1[4], colf2[4];  // frame colours, released and pressed
    long b;                  // clock tick of the last press seen by the polling
    int ni;                  // repeats delivered since that press; -1 after a release
    Image imp;               // a copy sharing the caller's pixel bytes
    Palette coli;            // picture colour n is drawn in screen colour coli.col[n]

    void Set(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
             int _j, int _d, int _p, Palette _colp, Palette _coli, Image _imp);
    void SetShow(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                 int _j, int _d, int _p, Palette _colp, Palette _coli, Image _imp);
    void Aggiorna(int _p);
    void Show();
};

int SceltaT(int num, PulText* p, int modo);
int SceltaG(int num, PulGraf* p, int modo);

class Display : public Finestra {
public:
    int m;     // the value shown
    int c;     // digits, 1 to 10
    int g;     // spacing: digit cells are 2 * g + 2 pixels apart
    int coln;  // colour of the lit segments
    int sta;   // 1 while the screen shows m in coln; 0: the next Aggiorna redraws

    void Set(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
             int _c0, int _c1, int _c2, int _c3, int _m, int _c, int _g, int _coln);
    void SetShow(int _x1, int _y1, int _x2, int _y2, int _bor, int _omb, int _prf,
                 int _c0, int _c1, int _c2, int _c3, int _m, int _c, int _g, int _coln);
    void Aggiorna(int _m);
    void Show();
    void Cancella();
    void SetColor(int _coln);
};

class Led {
public:
    int xL, yL;  // centre
    int rL;      // radius
    int cL;      // colour when on
    int sL;      // 0 off, otherwise on

    void Set(int _xL, int _yL, int _rL, int _cL, int _sL);
    void SetShow(int _xL, int _yL, int _rL, int _cL, int _sL);
    void Show();
    void Accendi();
    void Spegni();
};

void InitColori();

class Window {
public:
    int x1, x2, y1, y2;
    void* bk1;  // the screen saved under the panel and its shadow; null when none was saved
    char title[kWindowTitleCapacity + 1];

    void Apri(int _x1, int _y1, int _x2, int _y2, const char* _title);
    void Clear(const char* _title);
    void Chiudi();
};

void barra(int x1, int y1, int x2, int y2, int c1, int c2, int c3, int q);

class Menu {
public:
    PulText p[kMenuTitles];  // the title buttons
    int nt;                  // titles, 1 to 5
    int nm[kMenuEntries];    // entries of each title
    char tit[kMenuTitles][kMenuTextCapacity + 1];                // title texts
    char voc[kMenuTitles][kMenuEntries][kMenuTextCapacity + 1];  // entry texts

    void Carica(const char* nomefile);
    void Show();
    int Attiva();
};

}  // namespace armpanel
