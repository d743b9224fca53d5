// Text broken into lines for a panel of fixed-width glyphs: the one wrapper of the arm window's
// strip, its teaching panel and its view's caption.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace armpanel {

// `text` cut at spaces into lines of at most `chars` characters, a word longer than a line cut
// where it must; the spaces at a cut are dropped. Empty text gives no line.
std::vector<std::string> wrapped_lines(std::string_view text, std::size_t chars);

}  // namespace armpanel
