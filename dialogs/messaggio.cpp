// The notice box with a single "Continue" button and its fixed, numbered texts.
#include "dialogs/dialog.h"
#include "dialogs/dialogs.h"

namespace armpanel {

namespace {

constexpr Testi kMessages[] = {
    {"Load", "File not found", ""},
    {"Save", "No lines to save", ""},
    {"Memory", "Memory is full", ""},
    {"Load", "No saved files", "were found"},
    {"Load", "File is incomplete", ""},
    {"Save", "Write failed", ""},
};

}  // namespace

void Messaggio(int code) {
    constexpr int kCodes = sizeof kMessages / sizeof kMessages[0];
    const Testi t = (code >= 0 && code < kCodes) ? kMessages[code] : Testi{"", "", ""};

    Window w{};
    w.Apri(220, 160, 420, 320, t.title);
    PulText Z[1]{};
    Pulsante(Z[0], 240, 270, 400, 300, "Continue", kPul);
    Text r1{}, r2{};
    Didascalia(r1, 320, 210, t.line1);
    Didascalia(r2, 320, 235, t.line2);

    for (;;) {
        const int k = LeggiTasto();
        if (k == kKeyEnter.ascii || k == kKeyEsc.ascii) break;
        if (SceltaT(1, Z, 0) == 0) break;
    }
    w.Chiudi();
}

}  // namespace armpanel
