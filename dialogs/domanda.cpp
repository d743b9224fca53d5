// The yes/no question box with its fixed, numbered texts.
#include "dialogs/dialog.h"
#include "dialogs/dialogs.h"

namespace armpanel {

namespace {

// Puts a numbered yes/no question in a box and polls keys, then buttons, until one gives 1 for yes
// or 0 for no. The code is the row's index here, so the rows must keep the order of the kAsk
// constants.
constexpr Testi kQuestions[] = {
    {"Save", "File already exists", "Overwrite ?"},
    {"Exit", "Do you really", "Want to quit ?"},
    {"New", "Do you really", "Want to delete ?"},
    {"Load", "Append the file at", "end of sequence ?"},
    {"Reset", "Do you really", "Want to reset ?"},
};
constexpr BoxButton kYesNo[] = {{240, 310, "Yes"}, {330, 400, "No"}};

}  // namespace

int Domanda(int code) {
    DialogBox box;
    open_box(box, box_text(kQuestions, code), kYesNo);

    int answer = -1;
    while (answer < 0) {
        const int k = LeggiTasto();
        if (k == kKeyEnter.ascii || k == 'y' || k == 'Y') answer = 1;
        else if (k == kKeyEsc.ascii || k == 'n' || k == 'N') answer = 0;
        // A key's answer ends the loop before SceltaT can replace it with a button's.
        if (answer >= 0) break;
        const int b = SceltaT(box.count, box.buttons, 0);
        if (b == 0) answer = 1;
        else if (b == 1) answer = 0;
    }
    box.window.Chiudi();
    return answer;
}

}  // namespace armpanel
