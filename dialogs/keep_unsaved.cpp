// The sequence's unsaved lines kept when the program ends.
#include <cstdio>
#include <string>

#include "state/state.h"
#include "store/unsaved_sequence.h"
#include "dialogs/dialogs.h"

namespace armpanel {

// Does nothing when sequence_unsaved finds no unsaved lines; otherwise has keep_unsaved store them
// and reports the outcome on err, with no dialog box.
void keep_unsaved_lines(std::FILE* err) {
    if (!sequence_unsaved(rec, nli)) return;
    std::string why;
    const std::string name = keep_unsaved(rec, nli, &why);
    const char* lines = nli == 1 ? "line" : "lines";
    // An empty name means nothing was kept, and why then supplies the reason printed.
    if (!name.empty())
        std::fprintf(err, "armpanel: the sequence was not saved; its %d %s kept in %s (Load lists it)\n", nli,
                     nli == 1 ? "line is" : "lines are", name.c_str());
    else
        std::fprintf(err, "armpanel: the sequence was not saved, and its %d %s could not be kept: %s\n", nli, lines,
                     why.c_str());
}

}  // namespace armpanel
