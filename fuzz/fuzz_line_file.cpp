// The shared line reader on any text: every word is a piece of its line without white space or a
// comment, lines come in order, and an error list of any length stays short and printable.
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/line_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int last = 0;
    armpanel::LineErrors errors(text.substr(0, 40));
    for (const TextLine& line : text_lines(text)) {
        if (line.number <= last) broken("lines out of order");
        last = line.number;
        if (line.words.empty()) broken("a line without a word");
        for (std::string_view w : line.words) {
            if (w.empty() || w.data() < text.data() || w.data() + w.size() > text.data() + text.size())
                broken("a word outside the text");
            for (char c : w)
                if (is_line_space(c) || c == '#') broken("white space or a comment inside a word");
        }
        const std::string_view first = line.words.front(), end = line.words.back();
        if (line.text.data() != first.data() || line.text.data() + line.text.size() != end.data() + end.size())
            broken("a line's text not from its first word to its last");
        if (line.after_word(0).size() >= line.text.size()) broken("the rest longer than the line");
        errors.add(line.number, line.text);
    }
    const std::vector<std::string> listed = errors.lines();
    if (listed.size() > static_cast<std::size_t>(kLineFileMaxErrors) + 1) broken("more errors listed than the cap");
    for (const std::string& e : listed)
        for (char c : e)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                broken("a control byte in an error");
    return 0;
}
