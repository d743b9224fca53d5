// The yes/no question box with its fixed, numbered texts.
#include "dialogs/dialog.h"
#include "dialogs/dialogs.h"

namespace armpanel {

namespace {

constexpr Testi kQuestions[] = {
    {"Save", "File already exists", "Overwrite ?"},
    {"Exit", "Do you really", "Want to quit ?"},
    {"New", "Do you really", "Want to delete ?"},
    {"Load", "Append the file at", "end of sequence ?"},
    {"Reset", "Do you really", "Want to reset ?"},
};

}  // namespace

int Domanda(int code) {
    constexpr int kCodes = sizeof kQuestions / sizeof kQuestions[0];
    const Testi t = (code >= 0 && code < kCodes) ? kQuestions[code] : Testi{"", "", ""};

    Window w{};
    w.Apri(220, 160, 420, 320, t.title);
    PulText Z[2]{};
    Pulsante(Z[0], 240, 270, 310, 300, "Yes", kPul);
    Pulsante(Z[1], 330, 270, 400, 300, "No", kPul);
    Text r1{}, r2{};
    Didascalia(r1, 320, 210, t.line1);
    Didascalia(r2, 320, 235, t.line2);

    int answer = -1;
    while (answer < 0) {
        const int k = LeggiTasto();
        if (k == kKeyEnter.ascii || k == 'y' || k == 'Y') answer = 1;
        else if (k == kKeyEsc.ascii || k == 'n' || k == 'N') answer = 0;
        if (answer >= 0) break;
        const int b = SceltaT(2, Z, 0);
        if (b == 0) answer = 1;
        else if (b == 1) answer = 0;
    }
    w.Chiudi();
    return answer;
}

}  // namespace armpanel
