#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

struct Found {
    std::string name;  // as the directory holds it
    long size;
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Ordinary files of the current directory (symbolic links followed), in no particular order.
std::vector<Found> ordinary_files() {
    std::vector<Found> files;
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        const fs::file_status st = fs::status(it->path(), sec);
        if (sec || !fs::is_regular_file(st)) continue;
        const auto size = fs::file_size(it->path(), sec);
        files.push_back({it->path().filename().string(), sec ? 0L : static_cast<long>(size)});
    }
    return files;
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

int report(Search& s, ffblk* blk) {
    if (s.next >= s.matches.size()) {
        s = Search{};
        return -1;
    }
    const Found& f = s.matches[s.next++];
    const std::string name = upper(f.name);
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
    for (Found& f : ordinary_files())
        if (fits_dos_name(f.name) && dos_match(pattern, f.name)) s.matches.push_back(std::move(f));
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
    const std::string wanted = upper(file);
    const std::string* best = nullptr;
    std::vector<Found> files = ordinary_files();
    std::sort(files.begin(), files.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    for (const Found& f : files) {
        if (f.name == file) {
            best = &f.name;
            break;
        }
        if (!best && upper(f.name) == wanted) best = &f.name;
    }
    if (!best) return nullptr;
    found = *best;
    return found.c_str();
}

}  // namespace armpanel
