// What the boxes and dialogs share: their colour sets, the key reader and the box layout.
#pragma once
#include <cstddef>
#include "obj3/obj3.h"
#include "platform/pc_keys.h"

namespace armpanel {

constexpr int kExtendedKey = 0x100;  // LeggiTasto: an extended key comes back as this + scan code

// Grey buttons (`pul`), the cyan name field (`bla`) and the arrow pictures' colour map (`bmp`).
inline constexpr Palette kPul = kGreyButtonColours;
inline constexpr Palette kBla{{0, 11, 3, 8, 15, 0, 1, 1, 0, 8, 3, 11, 0, 15, 1, 1}};
inline constexpr Palette kBmp = kPictureColourMap;

// A box's title and its two lines.
struct Testi {
    const char* title;
    const char* line1;
    const char* line2;
};

// The text of a numbered box, or blank lines for a code it does not know.
template <std::size_t N>
Testi box_text(const Testi (&texts)[N], int code) {
    return code >= 0 && static_cast<std::size_t>(code) < N ? texts[static_cast<std::size_t>(code)] : Testi{"", "", ""};
}

constexpr int kBoxMostButtons = 2;

// A button along a box's foot: its left and right edges and its label.
struct BoxButton {
    int x1, x2;
    const char* label;
};

// A question or message box as open_box builds it; the caller closes its window.
struct DialogBox {
    Window window{};
    PulText buttons[kBoxMostButtons]{};
    int count = 0;
    Text lines[2]{};
};

// Opens the box with its title, its buttons (up to kBoxMostButtons) and its two lines.
void open_box(DialogBox& box, const Testi& t, const BoxButton* buttons, int count);
template <std::size_t N>
void open_box(DialogBox& box, const Testi& t, const BoxButton (&buttons)[N]) {
    static_assert(N <= kBoxMostButtons);
    open_box(box, t, buttons, static_cast<int>(N));
}

// The key waiting, or -1; an extended key is taken whole, as kExtendedKey + its scan code.
int LeggiTasto();

// A dialog's caption: centred, yellow with a black shadow.
void Didascalia(Text& t, int x, int y, const char* s);
// A dialog's text button: bevelled, centred label.
void Pulsante(PulText& b, int x1, int y1, int x2, int y2, const char* s, const Palette& col);

}  // namespace armpanel
