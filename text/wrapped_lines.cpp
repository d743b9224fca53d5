/*
 * Wraps text greedily at spaces, and puts a first-line or later-line prefix before the wrapped
 * lines for a hanging indent.
 */
#include "text/wrapped_lines.h"

#include <algorithm>

namespace armpanel {

std::vector<std::string> wrapped_lines(std::string_view text, std::size_t chars) {
    // With 0 a cut could fall at from itself, and the loop would never move on.
    chars = std::max<std::size_t>(chars, 1);
    std::vector<std::string> lines;
    std::size_t from = text.find_first_not_of(' ');
    while (from != std::string_view::npos && from < text.size()) {
        std::size_t end = text.size();
        if (end - from > chars) {
            // Looking at from + chars too lets a word of exactly chars characters stay whole: "abc
            // de" at 3 gives "abc", "de".
            const std::size_t space = text.rfind(' ', from + chars);
            end = space != std::string_view::npos && space > from ? space : from + chars;
        }
        std::string_view line = text.substr(from, end - from);
        line = line.substr(0, line.find_last_not_of(' ') + 1);
        lines.emplace_back(line);
        from = text.find_first_not_of(' ', end);
    }
    return lines;
}

std::string indented_text(std::string_view text, std::size_t width, std::string_view first, std::string_view rest) {
    const std::size_t indent = std::max(first.size(), rest.size());
    std::string out;
    // Both prefixes reserve the wider one's room, so no line passes width unless the prefix alone
    // fills it.
    for (const std::string& line : wrapped_lines(text, width > indent ? width - indent : 1)) {
        out.append(out.empty() ? first : rest);
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace armpanel
