// The command processor: the command line is split into words here, no shell is involved,
// and the only command it knows is the background viewer "vgif NAME [/r]".
#include <cctype>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/gif_viewer.h"

namespace armpanel {
namespace {

constexpr int kRefused = -1;

std::vector<std::string> words(const char* line) {
    std::vector<std::string> out;
    std::string w;
    for (const char* p = line;; ++p) {
        if (*p == '\0' || std::isspace(static_cast<unsigned char>(*p))) {
            if (!w.empty()) out.push_back(w);
            w.clear();
            if (*p == '\0') break;
        } else {
            w += *p;
        }
    }
    return out;
}

// Command words ignore case, as on DOS.
bool same_word(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

int system(const char* command) {
    if (!command) return kRefused;
    const std::vector<std::string> w = words(command);
    if (w.size() < 2 || w.size() > 3 || !same_word(w[0], "vgif")) return kRefused;
    if (w.size() == 3 && !same_word(w[2], "/r")) return kRefused;  // "/r" is accepted and changes nothing
    return show_gif(w[1].c_str());
}

}  // namespace armpanel
