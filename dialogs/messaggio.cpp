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
constexpr BoxButton kContinue[] = {{240, 400, "Continue"}};

}  // namespace

void Messaggio(int code) {
    DialogBox box;
    open_box(box, box_text(kMessages, code), kContinue);

    for (;;) {
        const int k = LeggiTasto();
        if (k == kKeyEnter.ascii || k == kKeyEsc.ascii) break;
        if (SceltaT(box.count, box.buttons, 0) == 0) break;
    }
    box.window.Chiudi();
}

}  // namespace armpanel
