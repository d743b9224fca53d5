/*
 * Quotes escaped text, putting a cut value's dots inside the quotes.
 */
#include "tools/seq/seq_quote.h"

#include "platform/line_file.h"

namespace armpanel {

std::string quoted(std::string_view text, bool cut) { return "\"" + escaped(text) + (cut ? "...\"" : "\""); }

}  // namespace armpanel
