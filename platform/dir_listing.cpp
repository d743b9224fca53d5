#include "platform/dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <map>
#include <unordered_map>
#include <utility>

namespace armpanel {
namespace {

constexpr long long kClockTickNs = 2'000'000'000;  // as the background cache trusts a file's time

struct Listing {
    long long mtime_ns = -1;
    bool settled = false;  // listed long enough after the folder's last change to trust its time
    FolderNames names;
    // the answers so far (the listing does not change while it is kept): a name asked for on
    // every screen costs one look-up, not a pass over the folder
    std::unordered_map<std::string, std::vector<std::string>> like;
};

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

long long ns_of(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

long long now_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return ns_of(t);
}

// One listing per folder (device and inode), so that going back to a folder finds it kept.
std::map<std::pair<dev_t, ino_t>, Listing> listings;
Listing empty;

Listing& current() {
    struct stat st {};
    if (::stat(".", &st) != 0) return empty = Listing{};
    Listing& l = listings[{st.st_dev, st.st_ino}];
    const long long mtime = ns_of(st.st_mtim);
    if (l.settled && l.mtime_ns == mtime) return l;
    l = Listing{};
    l.mtime_ns = mtime;
    l.settled = now_ns() - mtime >= kClockTickNs;
    if (DIR* dir = ::opendir(".")) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            if (name != "." && name != "..") l.names.add(name);
        }
        ::closedir(dir);
    }
    return l;
}

}  // namespace

const FolderNames& current_folder_names() { return current().names; }

std::vector<std::string> current_folder_names_like(const std::string& name) {
    Listing& l = current();
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (const auto found = l.like.find(key); found != l.like.end()) return found->second;
    std::vector<std::string> like;
    for (std::size_t i = 0; i < l.names.size(); ++i)
        if (same_ignoring_case(l.names[i], name)) like.emplace_back(l.names[i]);
    std::sort(like.begin(), like.end());
    return l.like[key] = like;
}

}  // namespace armpanel
