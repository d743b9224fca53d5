// Reading a sequence file back, replacing the sequence or appending to it.
#include <unistd.h>

#include <algorithm>

#include "state/state.h"
#include "platform/dos.h"
#include "platform/open_file.h"
#include "store/sequence_text.h"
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
    // no whole pose where the count promises some (an empty file too): the sequence stays
    if (!file.has_count || (file.count > 0 && file.whole == 0)) {
        Messaggio(kMsgIncomplete);
        return false;
    }

    const int s = app ? nli : 0;
    const int n = std::min(file.whole, kSequenceLines - s);
    if (n < file.whole) Messaggio(kMsgMemoryFull);  // the whole poses found do not fit
    std::copy(file.poses, file.poses + n, rec + s);
    nli = s + n;
    if (!app) {
        pin = 0;
        lis = 0;
    }
    if (n == file.whole && file.cut_short()) Messaggio(kMsgIncomplete);
    return true;
}

}  // namespace armpanel
