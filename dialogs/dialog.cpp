// Pieces every dialog of the store draws or reads the same way.
#include "dialogs/dialog.h"

#include "platform/keyboard.h"

namespace armpanel {

// Polls the keyboard without waiting and draws the parts dialogs share; open_box opens the window,
// then fills it through Pulsante and Didascalia.
int LeggiTasto() {
    if (!kbhit()) return -1;
    const int c = getch();
    // A first byte of 0 announces an extended key, so its scan code is read at once: 75 comes back
    // as 256 + 75 = 331.
    return c == 0 ? kExtendedKey + getch() : c;
}

void Didascalia(Text& t, int x, int y, const char* s) { t.SetShow(x, y, s, 1, 1, 0, 0, 14, 0, 1, 1); }

void Pulsante(PulText& b, int x1, int y1, int x2, int y2, const char* s, const Palette& col) {
    b.SetShow(x1, y1, x2, y2, 1, 0, 1, s, 1, 1, 0, 0, 0, col);
}

void open_box(DialogBox& box, const Testi& t, const BoxButton* buttons, int count) {
    box.window.Apri(220, 160, 420, 320, t.title);
    // A larger count is cut, keeping the loop inside box.buttons.
    box.count = count < kBoxMostButtons ? count : kBoxMostButtons;
    for (int i = 0; i < box.count; ++i)
        Pulsante(box.buttons[i], buttons[i].x1, 270, buttons[i].x2, 300, buttons[i].label, kPul);
    Didascalia(box.lines[0], 320, 210, t.line1);
    Didascalia(box.lines[1], 320, 235, t.line2);
}

}  // namespace armpanel
