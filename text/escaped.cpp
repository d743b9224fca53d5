/*
 * Spells out each byte that is not printable ASCII; a backslash passes unchanged, so the result
 * cannot be turned back into the original.
 */
#include "text/escaped.h"

namespace armpanel {

std::string escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == 0) {
            out += "\\0";
        } else {
            out += "\\x";
            // High half first: byte 0xe9 becomes \xe9, two digits even below 0x10.
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

}  // namespace armpanel
