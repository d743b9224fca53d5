// The replay runner's script parser on any text.
#include <string_view>

#include "backends/headless/script.h"
#include "fuzz/fuzz_support.h"

// Parses the input once and checks the result by its outcome. A refusal must carry no steps, a
// message and a line number from 1 up; an accepted script has its steps checked in order, with
// limits that depend on each step's kind.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScriptParse p = parse_script(text);
    if (!p.ok()) {
        if (!p.steps.empty() || p.error.empty() || p.error_line < 1) broken("an error without its line and text");
        return 0;
    }
    int last_line = 0;
    for (const ScriptStep& s : p.steps) {
        if (s.line < last_line || s.line < 1) broken("steps out of line order");
        last_line = s.line;
        // Bits 0 to 2 are allowed: a press of 5 passes, 8 does not.
        if (s.kind == StepKind::buttons && ((s.press | s.release) & ~7u)) broken("a button bit beyond three");
        if ((s.kind == StepKind::wait || s.kind == StepKind::buttons) && s.us < 0) broken("a negative time");
        if (s.kind == StepKind::fault && (s.noise < 0 || s.noise > kScriptMaxNoise)) broken("jitter out of range");
    }
    return 0;
}
