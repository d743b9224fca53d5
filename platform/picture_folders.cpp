#include "platform/picture_folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/dos.h"
#include "platform/open_file.h"
#include "text/escaped.h"

namespace armpanel {
namespace {

std::vector<std::string> folders;
bool told = false;
std::set<std::string> told_unreadable;  // pictures the working folder has but cannot read, said once

std::string working_folder() {
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    return ec ? "the working folder (" + ec.message() + ")" : here;
}

// Why `path` holds no picture to read ("a FIFO", "empty", the system's reason), or empty when it
// does: opened without waiting and only as an ordinary file, one byte read.
std::string unreadable(const std::string& path) {
    std::string why;
    const int fd = open_ordinary(path.c_str(), &why);
    if (fd < 0) return why.empty() ? "cannot be opened" : why;
    char byte;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0) why = std::strerror(errno);
    else if (n == 0) why = "empty";
    ::close(fd);
    return why;
}

// The first fallback folder's copy of `name` that can be read, or empty.
std::string fallback_copy(const std::string& name) {
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        if (unreadable(path).empty()) return path;
    }
    return {};
}

}  // namespace

void set_picture_folders(std::vector<std::string> f) {
    folders = std::move(f);
    told = false;
    told_unreadable.clear();
}

std::string picture_path(const char* name) {
    const std::string n = name ? name : "";
    if (n.empty() || n.find('/') != std::string::npos) return n;
    std::error_code ec;
    std::string here;
    if (std::filesystem::exists(std::filesystem::symlink_status(n, ec)))
        here = n;
    else if (const char* other_case = find_in_current_dir(name))
        here = other_case;
    if (!here.empty()) {
        const std::string why = unreadable(here);
        if (why.empty()) return here;
        const std::string copy = fallback_copy(n);
        if (copy.empty()) return here;
        if (told_unreadable.insert(n).second)
            std::fprintf(stderr, "armpanel: %s in %s cannot be read (%s); the one in %s is taken\n",
                         escaped(here).c_str(), escaped(working_folder()).c_str(), escaped(why).c_str(),
                         escaped(copy.substr(0, copy.size() - n.size() - 1)).c_str());
        return copy;
    }
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + n;
        if (!unreadable(path).empty()) continue;
        if (!told) {
            std::fprintf(stderr, "armpanel: pictures and backgrounds missing from %s are taken from %s\n",
                         escaped(working_folder()).c_str(), escaped(folder).c_str());
            told = true;
        }
        return path;
    }
    return n;
}

int report_unreadable_pictures(std::FILE* out) {
    std::string searched = working_folder();
    for (const std::string& folder : folders) searched += ", " + folder;
    int unreadable_count = 0;
    for (const char* name : kPictureFiles) {
        if (unreadable(picture_path(name)).empty()) continue;  // never waits on a FIFO or device
        std::fprintf(out, "armpanel: cannot read %s (searched %s)\n", name, escaped(searched).c_str());
        ++unreadable_count;
    }
    return unreadable_count;
}

}  // namespace armpanel
