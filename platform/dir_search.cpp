#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/dir_listing.h"
#include "platform/dos.h"

namespace armpanel {
namespace {

struct Found {
    std::string name;  // as the directory holds it
    long size;
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The name as an ordinary file (a symbolic link followed) with its size, or nothing.
bool ordinary(const std::string& name, Found& found) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    found = {name, static_cast<long>(st.st_size)};
    return true;
}

// Base of 1 to 8 characters, at most one dot, extension of up to 3, each character one DOS allows.
bool fits_dos_name(const std::string& name) {
    for (char c : name)
        if (c != '.' && !dos_name_char(static_cast<unsigned char>(c))) return false;
    const auto dot = name.find('.');
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    if (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos) return false;
    return base >= 1 && base <= kDosBaseCapacity && ext <= kDosExtCapacity;
}

// One part of a pattern spread over `width` places: '*' fills the rest with '?'.
std::string template_of(const std::string& part, std::size_t width) {
    std::string t;
    for (char c : part) {
        if (t.size() == width) break;
        if (c == '*') {
            t.resize(width, '?');
            break;
        }
        t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    t.resize(width, ' ');
    return t;
}

// DOS matching: base and extension each padded with blanks to their width; '?' takes any
// character or a blank.
bool dos_match(const std::string& pattern, const std::string& name) {
    auto split = [](const std::string& s) {
        const auto dot = s.find('.');
        return dot == std::string::npos ? std::array<std::string, 2>{s, ""}
                                        : std::array<std::string, 2>{s.substr(0, dot), s.substr(dot + 1)};
    };
    const auto p = split(pattern), n = split(upper(name));
    // "*.men" becomes eight '?' and "MEN", while "*" alone becomes eight '?' and three blanks, so
    // it matches only names without an extension.
    const std::string pt = template_of(p[0], kDosBaseCapacity) + template_of(p[1], kDosExtCapacity);
    std::string nt = n[0];
    nt.resize(kDosBaseCapacity, ' ');
    std::string ne = n[1];
    ne.resize(kDosExtCapacity, ' ');
    nt += ne;
    for (std::size_t i = 0; i < pt.size(); ++i)
        if (pt[i] != '?' && pt[i] != nt[i]) return false;
    return true;
}

struct Search {
    int id = 0;  // 0: slot free
    std::vector<Found> matches;
    std::size_t next = 0;
};

std::array<Search, kOpenSearches> searches;
int last_id = 0;

// Hands out the next match. When none is left, blk stays untouched and the slot is freed, so a
// later findnext with the same handle finds no slot and also returns -1.
int report(Search& s, ffblk* blk) {
    if (s.next >= s.matches.size()) {
        s = Search{};
        return -1;
    }
    const Found& f = s.matches[s.next++];
    const std::string name = upper(f.name);
    // At most 12 of the 13 bytes are copied below, so the zeroing supplies the terminator.
    std::memset(blk->ff_name, 0, sizeof blk->ff_name);
    std::memcpy(blk->ff_name, name.data(), std::min<std::size_t>(name.size(), kDosNameCapacity));
    std::memset(blk->ff_disk_name, 0, sizeof blk->ff_disk_name);
    std::memcpy(blk->ff_disk_name, f.name.data(), std::min<std::size_t>(f.name.size(), kDosNameCapacity));
    blk->ff_attrib = 0;
    blk->ff_fsize = f.size;
    blk->ff_handle = s.id;
    return 0;
}

}  // namespace

bool dos_name_char(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c > 0 && c < 128 && std::strchr("_-$~!#%&'()@^{}", c));
}

int findfirst(const char* pattern, ffblk* blk, int) {
    if (!pattern || !blk) return -1;
    Search s;
    // only the names that match are looked at on disk: the folder's listing is kept
    Found f;
    const FolderNames& names = current_folder_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > kDosNameCapacity) continue;
        const std::string name(names[i]);
        if (fits_dos_name(name) && dos_match(pattern, name) && ordinary(name, f)) s.matches.push_back(f);
    }
    std::sort(s.matches.begin(), s.matches.end(), [](const Found& a, const Found& b) {
        const std::string ua = upper(a.name), ub = upper(b.name);
        return ua != ub ? ua < ub : a.name < b.name;
    });
    // A new search takes a free slot, else the one of the oldest search.
    if (last_id == std::numeric_limits<int>::max()) last_id = 0;
    s.id = ++last_id;
    Search* slot = &searches[0];
    for (Search& o : searches)
        if (o.id == 0 || (slot->id != 0 && o.id < slot->id)) slot = &o;
    *slot = std::move(s);
    return report(*slot, blk);
}

int findnext(ffblk* blk) {
    if (!blk || blk->ff_handle == 0) return -1;
    for (Search& s : searches)
        if (s.id == blk->ff_handle) return report(s, blk);
    return -1;
}

const char* find_in_current_dir(const char* file) {
    static std::string found;
    if (!file || !*file) return nullptr;
    Found f;
    if (std::strchr(file, '/') == nullptr && ordinary(file, f)) return (found = file).c_str();
    for (const std::string& name : current_folder_names_like(file))
        if (ordinary(name, f)) return (found = name).c_str();
    return nullptr;
}

}  // namespace armpanel
