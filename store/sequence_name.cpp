/*
 * Judges a file name by its base alone; whatever follows the first dot goes unchecked.
 */
#include "store/sequence_name.h"

#include "platform/dos.h"

namespace armpanel {

bool typeable_name(const char* name) {
    int n = 0;
    for (; name[n] && name[n] != '.'; ++n)
        if (n == kBaseNameMax || !dos_name_char(static_cast<unsigned char>(name[n]))) return false;
    return n > 0;
}

}  // namespace armpanel
