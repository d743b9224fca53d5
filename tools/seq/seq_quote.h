// A value taken from a file, as the tool's messages show it.
#pragma once
#include <string>
#include <string_view>

namespace armpanel {

// `text` in double quotes, its control bytes and bytes past ASCII escaped as every outside
// text the tool prints is; `cut` marks it as the start of a longer value ("12xx...").
std::string quoted(std::string_view text, bool cut = false);

}  // namespace armpanel
