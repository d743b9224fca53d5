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
    std::vector<std::string> names;
    std::unordered_multimap<std::string, std::size_t> by_upper;  // upper-case name -> index
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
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

const Listing& current() {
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
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            l.by_upper.emplace(upper(name), l.names.size());
            l.names.push_back(name);
        }
        ::closedir(dir);
    }
    return l;
}

}  // namespace

const std::vector<std::string>& current_folder_names() { return current().names; }

std::vector<std::string> current_folder_names_like(const std::string& name) {
    const Listing& l = current();
    std::vector<std::string> like;
    const auto [from, to] = l.by_upper.equal_range(upper(name));
    for (auto it = from; it != to; ++it) like.push_back(l.names[it->second]);
    std::sort(like.begin(), like.end());
    return like;
}

}  // namespace armpanel
