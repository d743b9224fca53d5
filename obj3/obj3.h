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
    REGS regs;
    int Xm;
    int Ym;
    int Tm;
    unsigned char Bmouse;
    unsigned char PSin;
    unsigned char PCen;
    unsigned char PDes;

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
    int colf[4];
    int x1, y1, x2, y2;
    int bor, omb, prf;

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
    int xt, yt;
    int j, g, d, c;
    int colt[4];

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
    int p;
    long b;
    int ni;
    int colf1[4], colf2[4], colt1[4], colt2[4];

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
    char ti[kImageNameCapacity + 1];
    unsigned char* n;

    void Carica(const char* name);
    void Show(int x, int y, int di, Palette col);
};

class PulGraf : public Finestra {
public:
    int j, d, p;
    int colf1[4], colf2[4];
    long b;
    int ni;
    Image imp;
    Palette coli;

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
    int m, c, g, coln, sta;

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
    int xL, yL, rL, cL, sL;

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
    void* bk1;
    char title[kWindowTitleCapacity + 1];

    void Apri(int _x1, int _y1, int _x2, int _y2, const char* _title);
    void Clear(const char* _title);
    void Chiudi();
};

void barra(int x1, int y1, int x2, int y2, int c1, int c2, int c3, int q);

class Menu {
public:
    PulText p[kMenuTitles];
    int nt;
    int nm[kMenuEntries];
    char tit[kMenuTitles][kMenuTextCapacity + 1];
    char voc[kMenuTitles][kMenuEntries][kMenuTextCapacity + 1];

    void Carica(const char* nomefile);
    void Show();
    int Attiva();
};

}  // namespace armpanel
