// Writing a sequence file: one value per line, " %d " and CR LF, the reserved 0 before axis 5.
#include <cstdio>
#include <string>

#include "state/state.h"
#include "platform/dos.h"
#include "platform/file_save.h"
#include "text/escaped.h"
#include "store/sequence_text.h"
#include "store/unsaved_sequence.h"
#include "dialogs/dialogs.h"

namespace armpanel {

bool Scrivi(const char* nomefile) {
    // an existing file of that name in another case is the one replaced
    const char* existing = find_in_current_dir(nomefile);
    const char* name = existing ? existing : nomefile;
    std::string why;
    const bool ok = replace_file(name, sequence_file_text(rec, nli), &why);
    if (!ok) {
        // the box has room for no reason: stderr gives it
        std::fprintf(stderr, "armpanel: cannot write %s: %s\n", escaped(name).c_str(), escaped(why).c_str());
        Messaggio(kMsgWriteFailed);
    }
    if (ok) mark_sequence_saved(rec, nli);
    return ok;
}

}  // namespace armpanel
