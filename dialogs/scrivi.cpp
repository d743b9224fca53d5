// Writing a sequence file: one value per line, " %d " and CR LF, the reserved 0 before axis 5.
#include <string>

#include "state/state.h"
#include "platform/dos.h"
#include "store/file_save.h"
#include "store/sequence_text.h"
#include "store/unsaved_sequence.h"
#include "dialogs/dialogs.h"

namespace armpanel {

bool Scrivi(const char* nomefile) {
    // an existing file of that name in another case is the one replaced
    const char* existing = find_in_current_dir(nomefile);
    const bool ok = replace_file(existing ? existing : nomefile, sequence_file_text(rec, nli));
    if (!ok) Messaggio(kMsgWriteFailed);
    if (ok) mark_sequence_saved(rec, nli);
    return ok;
}

}  // namespace armpanel
