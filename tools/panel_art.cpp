// The ground, panels, grooves and labels of the backgrounds, drawn with the program's widgets.
#include "tools/panel_art.h"
#include "obj3/obj3.h"
#include "platform/frame.h"
#include "platform/graphics.h"

namespace armpanel {

namespace {

// Captions, labels and heads all end here, so font, direction and shadow colour are the same
// throughout; callers choose only place, alignment and colour.
void text(int x, int y, const char* s, int j, int colour) {
    Text t;
    t.SetShow(x, y, s, j, 1, HORIZ_DIR, DEFAULT_FONT, colour, kArtShadow, 1, 1);
}

}  // namespace

void art_ground() {
    setfillstyle(1, kArtGround);
    bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

void art_panel(int x1, int y1, int x2, int y2) {
    Finestra f;
    f.SetShow(x1, y1, x2, y2, 1, 0, kArtPanelBevel, 0, kArtPanelLight, kArtPanelFace, kArtPanelDark);
}

// Both texts share the bar's middle row: for y1 6 and y2 42 that is 48 / 2 + 1 = 25. The screen's
// name is set with j 2, so it grows leftward from 12 pixels inside the right edge.
void art_title(int x1, int y1, int x2, int y2, const char* screen) {
    Finestra f;
    f.SetShow(x1, y1, x2, y2, 1, 0, kArtPanelBevel, 0, kArtTitleLight, kArtTitleFace, kArtPanelDark);
    const int y = (y1 + y2) / 2 + 1;
    text(x1 + 12, y, "ROBOT ARM", 0, kArtCaption);
    text(x2 - 12, y, screen, 2, kArtLabel);
}

void art_caption(int x, int y, const char* s) { text(x, y, s, 0, kArtCaption); }

void art_label(int x, int y, const char* s, int j) { text(x, y, s, j, kArtLabel); }

void art_head(int x, int y, const char* s) { text(x, y, s, 1, kArtHead); }

void art_label_in(int x, int y, const char* s, int j, int colour) { text(x, y, s, j, colour); }

// The groove takes two rows, y and y + 1, so a caller passes the upper one. setcolor must come
// before each line, as line draws in the current colour.
void art_groove_h(int x1, int x2, int y) {
    setlinestyle(0, 0, 1);
    setcolor(kArtPanelDark);
    line(x1, y, x2, y);
    setcolor(kArtPanelLight);
    line(x1, y + 1, x2, y + 1);
}

void art_groove_v(int x, int y1, int y2) {
    setlinestyle(0, 0, 1);
    setcolor(kArtPanelDark);
    line(x, y1, x, y2);
    setcolor(kArtPanelLight);
    line(x + 1, y1, x + 1, y2);
}

}  // namespace armpanel
