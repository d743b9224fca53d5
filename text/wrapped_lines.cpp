#include "text/wrapped_lines.h"

#include <algorithm>

namespace armpanel {

std::vector<std::string> wrapped_lines(std::string_view text, std::size_t chars) {
    chars = std::max<std::size_t>(chars, 1);
    std::vector<std::string> lines;
    std::size_t from = text.find_first_not_of(' ');
    while (from != std::string_view::npos && from < text.size()) {
        std::size_t end = text.size();
        if (end - from > chars) {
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

}  // namespace armpanel
