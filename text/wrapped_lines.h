// Text broken into lines for a panel of fixed-width glyphs: the one wrapper of the arm window's
// strip, its teaching panel, its view's caption and the programs' --help.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace armpanel {

// `text` cut at spaces into lines of at most `chars` characters, a word longer than a line cut
// where it must; the spaces at a cut are dropped. Empty text gives no line.
std::vector<std::string> wrapped_lines(std::string_view text, std::size_t chars);

// `text` wrapped for a terminal of `width` columns: its first line after `first`, the rest after
// `rest`, each line ended by a newline (a --help entry's hanging indent).
std::string indented_text(std::string_view text, std::size_t width, std::string_view first, std::string_view rest);

}  // namespace armpanel
