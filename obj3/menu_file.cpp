// Menu::Carica: reads the titles and entries of the menu bar from its text file.
// Counts, titles and entries past the store's limits are read and dropped, so the
// rest of the file stays in step; lines of any length are read whole.
#include "obj3/obj3.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/open_file.h"

namespace armpanel {
namespace {

// One line of the file as read: its first characters and how it ended.
struct Riga {
    char s[kMenuLineCapacity + 2];  // the first characters, one more than are kept
    int n;                          // characters of the whole line, line end excluded
    bool lf;                        // ended by a line feed (else by the end of the file)
    char ultimo;                    // its last character before the line feed, 0 if empty
};

// Reads one whole line; false when the file has no more characters.
bool LeggiRiga(std::FILE* f, Riga& r) {
    r.n = 0;
    r.lf = false;
    r.ultimo = 0;
    int ch;
    while ((ch = std::fgetc(f)) != EOF) {
        if (ch == '\n') {
            r.lf = true;
            break;
        }
        if (r.n < kMenuLineCapacity + 1) r.s[r.n] = static_cast<char>(ch);
        r.ultimo = static_cast<char>(ch);
        ++r.n;
    }
    r.s[r.n < kMenuLineCapacity + 1 ? r.n : kMenuLineCapacity + 1] = '\0';
    return r.lf || r.n > 0;
}

// A title or entry line without its line end (CR LF counts as one; a last line without
// one loses its last character), cut to the characters a line may hold.
void line_text(const Riga& r, char* out) {
    int n = r.n;
    if (!r.lf) {
        if (n > 0) --n;
    } else if (r.ultimo == '\r') {
        --n;
    }
    if (n > kMenuLineCapacity) n = kMenuLineCapacity;
    std::memcpy(out, r.s, static_cast<std::size_t>(n));
    out[n] = '\0';
}

// The decimal number at the start of a count line, 0 when there is none or it is
// negative, never above `massimo` + 1 (enough to tell "too many").
int line_number(const Riga& r, int massimo) {
    const char* c = r.s;
    while (*c == ' ' || *c == '\t') ++c;
    bool meno = false;
    if (*c == '+' || *c == '-') meno = *c++ == '-';
    int v = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        if (v <= massimo) v = v * 10 + (*c - '0');
    }
    if (meno) return 0;
    return v > massimo ? massimo + 1 : v;
}

// Reads the next count line; 0 at the end of the file.
long LeggiConteggio(std::FILE* f, int massimo, bool& fine) {
    Riga r;
    if (fine || !LeggiRiga(f, r)) {
        fine = true;
        return 0;
    }
    return line_number(r, massimo);
}

// Reads the next text line into `out` (null drops it); an empty text at the end of the file.
void LeggiTesto(std::FILE* f, char* out, bool& fine) {
    Riga r;
    if (fine || !LeggiRiga(f, r)) {
        fine = true;
        if (out) out[0] = '\0';
        return;
    }
    if (out) line_text(r, out);
}

}  // namespace

void Menu::Carica(const char* nomefile) {
    nt = 0;
    for (int& n : nm) n = 0;
    for (auto& t : tit) t[0] = '\0';
    for (auto& v : voc)
        for (auto& e : v) e[0] = '\0';

    const int fd = open_ordinary(nomefile);  // a FIFO or device would block
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (!f) {  // no file: an empty bar
        if (fd >= 0) ::close(fd);
        return;
    }
    bool fine = false;

    // Counts far beyond the limits are kept large only to drop the lines they announce.
    constexpr int kContaMassimo = 1 << 20;
    const long titoli = LeggiConteggio(f, kContaMassimo, fine);
    for (long i = 0; i < titoli && !fine; ++i) LeggiTesto(f, i < kMenuTitles ? tit[i] : nullptr, fine);
    nt = titoli < kMenuTitles ? static_cast<int>(titoli) : kMenuTitles;

    for (int t = 0; t < nt; ++t) {
        const long voci = LeggiConteggio(f, kContaMassimo, fine);
        for (long i = 0; i < voci && !fine; ++i)
            LeggiTesto(f, i < kMenuEntries ? voc[t][i] : nullptr, fine);
        nm[t] = voci < kMenuEntries ? static_cast<int>(voci) : kMenuEntries;
    }
    std::fclose(f);
}

}  // namespace armpanel
