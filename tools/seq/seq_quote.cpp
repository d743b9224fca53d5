/*
 * Puts escaped text in quotes, a cut one's dots inside them.
 */
#include "tools/seq/seq_quote.h"

#include "platform/line_file.h"
#include "text/escaped.h"

namespace armpanel {

std::string quoted(std::string_view text, bool cut) { return "\"" + escaped(text) + (cut ? "...\"" : "\""); }

}  // namespace armpanel
