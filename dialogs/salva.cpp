// The save dialog: a name, the overwrite question, then the file.
#include <cstdio>
#include <cstring>

#include "state/state.h"
#include "platform/dos.h"
#include "screens/screens.h"
#include "dialogs/dialog.h"
#include "dialogs/dialogs.h"

namespace armpanel {

namespace {

// The dialog itself, up to the file written or the dialog cancelled.
void save_dialog() {
    Window save{};
    save.Apri(220, 160, 420, 320, "Save");
    PulText Z[3]{};
    Pulsante(Z[0], 240, 270, 310, 300, "OK", kPul);
    Pulsante(Z[1], 330, 270, 400, 300, "Cancel", kPul);
    // The field starts from NomeS, so confirming at once reuses the current name.
    Pulsante(Z[2], 240, 220, 400, 250, NomeS, kBla);
    Text etichetta{};
    Didascalia(etichetta, 320, 205, "File name");

    char noms[kFileNameCapacity + 1];
    for (;;) {
        int scelta = -1;  // 0 confirm, 1 cancel, 2 name entry
        const int k = LeggiTasto();
        if (k == kKeyEnter.ascii) scelta = 0;
        else if (k == kKeyEsc.ascii) scelta = 1;
        else if (k == kKeyTab.ascii) scelta = 2;
        if (scelta == 2) {
            Z[2].Get(kEntryDosName, kBaseNameMax);
            // Back to -1 after typing, so the buttons are still polled in this pass and nothing is
            // confirmed yet.
            scelta = -1;
        }
        if (scelta < 0) scelta = SceltaT(3, Z, 0);
        if (scelta == 2) Z[2].Get(kEntryDosName, kBaseNameMax);
        if (scelta == 1) break;
        if (scelta != 0) continue;

        // At most kBaseNameMax characters of the field are used, here and for NomeS below.
        std::snprintf(noms, sizeof noms, "%.*s.men", kBaseNameMax, Z[2].s);
        // Answering no returns to the open dialog with the typed name still in the field.
        if (searchpath(noms) && !Domanda(kAskOverwrite)) continue;
        save.Chiudi();
        // NomeS changes only after a successful write; a failed one also ends the dialog but
        // leaves the old name.
        if (Scrivi(noms)) std::snprintf(NomeS, sizeof NomeS, "%.*s", kBaseNameMax, Z[2].s);
        return;
    }
    save.Chiudi();
}

}  // namespace

// The lamp stays lit through the whole dialog and goes out after a cancel or failed write too.
void Salva() {
    save_lamp().Accendi();
    save_dialog();
    save_lamp().Spegni();
}

}  // namespace armpanel
