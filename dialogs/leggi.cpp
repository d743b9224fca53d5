// Reading a sequence file back, replacing the sequence or appending to it.
#include <unistd.h>

#include <algorithm>

#include "state/state.h"
#include "platform/dos.h"
#include "platform/open_file.h"
#include "store/sequence_text.h"
#include "store/unsaved_sequence.h"
#include "dialogs/dialogs.h"

namespace armpanel {

bool Leggi(const char* nomefile, int app) {
    // only an ordinary file of the current directory, found ignoring case
    const char* real = find_in_current_dir(nomefile);
    const int fd = real ? open_ordinary(real) : -1;
    static SequenceText file;  // a few kilobytes, kept off the stack
    const bool read = fd >= 0 && read_sequence(fd, file);
    if (fd >= 0) ::close(fd);
    if (!read) {
        Messaggio(kMsgNotFound);
        return false;
    }
    const int s = app ? nli : 0;
    const int room = kSequenceLines - s;
    if (!file.has_count) {  // junk or nothing where the count should be: the sequence stays
        Messaggio(kMsgIncomplete);
        return false;
    }
    if (file.count > room) Messaggio(kMsgMemoryFull);  // whatever follows the count
    // the poses run out before both the count and the room are reached
    const bool cut_short = file.whole < std::min(file.count, room);
    if (cut_short && file.whole == 0) {  // no whole pose where one would fit: the sequence stays
        Messaggio(kMsgIncomplete);
        return false;
    }

    const int n = std::min(file.whole, room);
    std::copy(file.poses, file.poses + n, rec + s);
    nli = s + n;
    if (!app) {
        pin = 0;
        lis = 0;
        mark_sequence_saved(rec, nli);  // an appended file leaves the lines before it as they were
    }
    if (cut_short) Messaggio(kMsgIncomplete);
    return true;
}

}  // namespace armpanel
