// Brings the readouts and row lamps of the current screen up to date; widgets redraw on a change.
#include "core/core.h"
#include "state/state.h"
#include "screens/screens.h"

namespace armpanel {

namespace {

// The same D array serves both screens: here rows 0 to 2 are poses and row 3 single values, in
// edit_screen() each row is a sequence line.
void control_screen() {
    for (int i = 0; i < kAxes; ++i) {
        D[0][i].Aggiorna(pan.a[i]);
        D[1][i].Aggiorna(sim.a[i]);
        D[2][i].Aggiorna(ret.a[i]);
    }
    D[3][0].Aggiorna(coupled_mean(pan));
    D[3][1].Aggiorna(coupled_difference(pan));
    D[3][2].Aggiorna(inc);
    D[3][3].Aggiorna(tim);
    DA[0].Aggiorna(nli);
}

void sequence_row(int r) {
    const int line = pin + r;
    const bool current = lis - pin == r;
    if (current)
        LR[r].Accendi();
    else
        LR[r].Spegni();
    for (int c = 0; c < kTableColumns; ++c) {
        const int colour = current ? kTableCurrentRowColour
                           : c == 0 ? kTableIndexColour
                           : c == kTableTimeColumn ? kTableTimeColour
                                                   : kTableAxisColour;
        D[r][c].SetColor(colour);
        // Axis columns start at 1, so column 1 shows a[0].
        const int value = c == 0 ? line : c == kTableTimeColumn ? rec[line].t : rec[line].a[c - 1];
        D[r][c].Aggiorna(value);
    }
}

void edit_screen() {
    for (int r = 0; r < kTableRows; ++r) {
        // rec may still hold old lines from nli on, after a delete for instance; those rows are
        // blanked. With pin 0 and nli 3, rows 0 to 2 are filled.
        if (pin + r < nli) {
            sequence_row(r);
        } else {
            LR[r].Spegni();
            for (int c = 0; c < kTableColumns; ++c) D[r][c].Cancella();
        }
    }
    DA[0].Aggiorna(nli);
}

}  // namespace

void AggDisplay() {
    if (MOD == kControlScreen)
        control_screen();
    else
        edit_screen();
}

}  // namespace armpanel
