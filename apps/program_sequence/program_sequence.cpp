/*
 * Copies the program's sequence globals into a SequencePath by value, with no lines unless the
 * edit screen is up.
 */
#include "apps/program_sequence/program_sequence.h"

#include <algorithm>

#include "state/state.h"

namespace armpanel {

SequencePath program_sequence() {
    SequencePath path;
    path.shown = MOD == kEditScreen;
    if (!path.shown) return path;
    path.current = lis;
    // Clamped before the resize, where a negative count would become a huge size.
    const int lines = std::clamp(nli, 0, kSequenceLines);
    path.lines.resize(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i)
        std::copy(std::begin(rec[i].a), std::end(rec[i].a), path.lines[static_cast<std::size_t>(i)].begin());
    return path;
}

}  // namespace armpanel
