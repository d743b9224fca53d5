// The line editor: one sequence line edited value by value, jogs through the dispatcher.
#include <cctype>
#include <cstdio>

#include "core/actions.h"
#include "core/core.h"
#include "state/state.h"
#include "platform/keyboard.h"
#include "screens/screens.h"
#include "dialogs/dialog.h"
#include "dialogs/dialogs.h"

namespace armpanel {

namespace {

constexpr int kEditorRows = kAxes + 1;          // six axes and the time
constexpr int kEditorButtons = 2 * kEditorRows;  // a decrease and an increase per row
constexpr int kRowLabelCapacity = 15;
constexpr int kEditorDigitColour = 11;  // light cyan digits
constexpr int kEditorBevelColour = 15;  // in a white-bevelled frame

constexpr char kAxisLabels[kEditorRows][kRowLabelCapacity + 1] = {
    "Axis 0", "Axis 1", "Axis 2", "Axis 3", "Axis 4", "Axis 5", "Time"};
// The key of each button index: down on the letter, up on the digit; time down J, up K.
constexpr char kKeys[kEditorButtons + 1] = "P0Q1W2E3R4T5JK";

int button_of_key(int k) {
    if (k <= 0 || k >= kExtendedKey) return -1;
    const int u = std::toupper(k);
    for (int i = 0; i < kEditorButtons; ++i)
        if (kKeys[i] == u) return i;
    return -1;
}

}  // namespace

void Modifica(int code) {
    pos tmp;
    if (code != kLineModify && nli == 0) tmp.Center();  // a new line on an empty sequence
    else tmp = rec[code == kLineAppend ? nli - 1 : lis];
    const int lin = code == kLineAppend ? nli : lis;
    const char* const kTitles[] = {"Modify line %d", "Insert line %d", "Append line %d"};
    char nomfin[kWindowTitleCapacity + 1];
    std::snprintf(nomfin, sizeof nomfin, kTitles[code >= kLineModify && code <= kLineAppend ? code : kLineModify], lin);

    const pos ppan = pan;
    tem = tmp;
    pan = tmp;
    const int pinc = inc;
    inc = 1;

    Window mes{};
    mes.Apri(220, 80, 420, 400, nomfin);
    Text axes[kEditorRows]{};
    PulGraf MP[kEditorButtons]{};
    Display MD[kEditorRows]{};
    for (int r = 0; r < kEditorRows; ++r) {
        const int y = 130 + 30 * r;
        Didascalia(axes[r], 270, 140 + 30 * r, kAxisLabels[r]);
        picture_button(MP[2 * r], {310, y, 331, y + 21}, kPul, kBmp, frec[0]);
        const int value = r < kAxes ? tmp.a[r] : tmp.t;
        readout(MD[r], {334, y, 367, y + 21}, value, kEditorDigitColour, true, kEditorBevelColour);
        picture_button(MP[2 * r + 1], {370, y, 391, y + 21}, kPul, kBmp, frec[1]);
    }
    PulText Z[2]{};
    Pulsante(Z[0], 240, 350, 310, 380, "OK", kPul);
    Pulsante(Z[1], 330, 350, 400, 380, "Cancel", kPul);

    bool confirmed = false;
    for (;;) {
        int i = -1;
        if (kbhit()) {
            const int k = getch();
            if (k == kKeyEnter.ascii) { confirmed = true; break; }
            if (k == kKeyEsc.ascii) break;
            i = button_of_key(k);
            if (i < 0)
                while (kbhit()) getch();  // keys typed ahead go with the unknown one
        }
        if (i < 0) i = SceltaG(kEditorButtons, MP, 1);
        if (i >= 0) {
            if (i < 2 * kAxes) {
                Azione(kActJogFirst + i);  // the axis buttons are in jog code order
                tmp = pan;
                MD[i / 2].Aggiorna(tmp.a[i / 2]);
            } else if (i == 2 * kAxes) {
                if (tmp.t > 0) --tmp.t;
            } else if (tmp.t < kLineTimeMax) {
                ++tmp.t;
            }
            tem = tmp;
            pan = tmp;
            MD[kAxes].Aggiorna(tmp.t);
        }
        const int z = SceltaT(2, Z, 0);
        if (z == 0) { confirmed = true; break; }
        if (z == 1) break;
    }

    if (confirmed) {
        if (code == kLineModify) {
            rec[lis] = tmp;
        } else if (code == kLineInsert) {
            for (int k = nli; k > lis; --k) rec[k] = rec[k - 1];
            rec[lis] = tmp;
            ++nli;
        } else {
            ++nli;
            lis = nli - 1;
            if (pin + kWindowRows - 1 < lis) pin = lis - (kWindowRows - 1);
            rec[lis] = tmp;
        }
    }
    mes.Chiudi();
    pan = ppan;
    tem = ppan;
    inc = pinc;
    if (confirmed) AggDisplay();
}

}  // namespace armpanel
