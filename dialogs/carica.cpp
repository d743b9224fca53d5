// The load dialog: the list of sequence files, a typed name, append or replace, then the file.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "state/state.h"
#include "platform/dos.h"
#include "screens/screens.h"
#include "dialogs/dialog.h"
#include "dialogs/dialogs.h"
#include "store/sequence_name.h"

namespace armpanel {

namespace {

// One entry of the list: the name shown (and typed into NomeS), and the file it stands for.
struct Listed {
    char shown[kListedNameCapacity + 1];
    char file[kListedNameCapacity + 1];
};

// The base name of an 8.3 name: up to its first ".".
void base_of(const char* name, char* out) {
    std::snprintf(out, kListedNameCapacity + 1, "%.*s", static_cast<int>(std::strcspn(name, ".")), name);
}

// Sequence files of the current directory, in the order found, cut at their extension. A name
// that only case tells from another is shown as the folder holds it, so that each entry stands
// for one file; of names the same even in case (differing in the extension's case), the first.
int elenco(Listed files[kListedFiles]) {
    ffblk f{};
    int nut = 0;
    char previous[kListedNameCapacity + 1] = "";  // the search sorts names ignoring case
    for (int done = findfirst("*.men", &f, 0); !done && nut < kListedFiles; done = findnext(&f)) {
        Listed& e = files[nut];
        base_of(f.ff_name, e.shown);
        std::snprintf(e.file, sizeof e.file, "%s", f.ff_disk_name);
        const bool clash = std::strcmp(e.shown, previous) == 0;
        std::snprintf(previous, sizeof previous, "%s", e.shown);
        if (clash) {
            base_of(f.ff_disk_name, e.shown);
            base_of(files[nut - 1].file, files[nut - 1].shown);  // the entry before shows its own case too
            if (std::strcmp(e.shown, files[nut - 1].shown) == 0) continue;
        }
        ++nut;
    }
    return nut;
}

// The file a confirmed name stands for: a listed entry's own file, else the name typed.
const char* chosen_file(const Listed files[], int nut, const char* field, char* typed) {
    for (int i = 0; i < nut; ++i)
        if (std::strcmp(field, files[i].shown) == 0) return files[i].file;
    std::snprintf(typed, kFileNameCapacity + 1, "%.*s.men", kBaseNameMax, field);
    return typed;
}

// The dialog itself; true when a file was read.
bool load_dialog() {
    Listed files[kListedFiles];
    const int nut = elenco(files);
    if (nut == 0) {
        Messaggio(kMsgNoFiles);
        return false;
    }
    int nuf = 0;

    Window load{};
    load.Apri(220, 160, 420, 320, "Load");
    PulGraf MP[2]{};
    picture_button(MP[0], {240, 220, 270, 250}, kPul, kBmp, frec[0]);
    picture_button(MP[1], {370, 220, 400, 250}, kPul, kBmp, frec[1]);
    PulText Z[3]{};
    Pulsante(Z[0], 240, 270, 310, 300, "OK", kPul);
    Pulsante(Z[1], 330, 270, 400, 300, "Cancel", kPul);
    Pulsante(Z[2], 280, 220, 360, 250, files[0].shown, kBla);
    Text etichetta{};
    Didascalia(etichetta, 320, 205, "File name");

    char noms[kFileNameCapacity + 1];
    for (;;) {
        int scelta = -1;  // 0 confirm, 1 cancel, 2 name entry
        int passo = 0;    // -1 back, +1 forward through the list
        const int k = LeggiTasto();
        if (k == kKeyEnter.ascii) scelta = 0;
        else if (k == kKeyEsc.ascii) scelta = 1;
        else if (k == kKeyTab.ascii) Z[2].Get(kEntryDosName, kBaseNameMax);
        else if (k == kExtendedKey + kKeyLeft.scan) passo = -1;
        else if (k == kExtendedKey + kKeyRight.scan) passo = 1;

        if (scelta < 0 && passo == 0) {
            scelta = SceltaT(3, Z, 0);
            if (scelta == 2) {
                Z[2].Get(kEntryDosName, kBaseNameMax);
                scelta = -1;
            }
            if (scelta < 0) {
                const int a = SceltaG(2, MP, 0);
                passo = a == 0 ? -1 : a == 1 ? 1 : 0;
            }
        }
        if (passo != 0) {
            if (passo < 0 && nuf > 0) --nuf;
            if (passo > 0 && nuf < nut - 1) ++nuf;
            if (std::strcmp(Z[2].s, files[nuf].shown) != 0) {
                std::snprintf(Z[2].s, sizeof Z[2].s, "%s", files[nuf].shown);
                Z[2].Show();
            }
        }
        if (scelta == 1) break;
        if (scelta != 0) continue;

        const char* file = chosen_file(files, nut, Z[2].s, noms);
        if (!find_in_current_dir(file)) {  // along the PATH only, or not an ordinary file
            Messaggio(kMsgNotFound);
            continue;
        }
        const int app = nli > 0 ? Domanda(kAskAppend) : 0;
        if (!Leggi(file, app)) continue;
        std::snprintf(NomeS, sizeof NomeS, "%.*s", kBaseNameMax, Z[2].s);
        load.Chiudi();
        return true;
    }
    load.Chiudi();
    return false;
}

}  // namespace

void Carica() {
    load_lamp().Accendi();
    const bool loaded = load_dialog();
    load_lamp().Spegni();
    if (loaded) AggDisplay();
}

}  // namespace armpanel
