#include "platform/picture_folders.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/dos.h"

namespace armpanel {
namespace {

std::vector<std::string> folders;
bool told = false;

}  // namespace

void set_picture_folders(std::vector<std::string> f) {
    folders = std::move(f);
    told = false;
}

std::string picture_path(const char* name) {
    const std::string n = name ? name : "";
    if (n.empty() || n.find('/') != std::string::npos) return n;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(n, ec))) return n;
    if (const char* here = find_in_current_dir(name)) return here;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + n;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        if (!told) {
            std::error_code cwd_ec;
            std::fprintf(stderr, "armpanel: pictures and backgrounds missing from %s are taken from %s\n",
                         std::filesystem::current_path(cwd_ec).c_str(), folder.c_str());
            told = true;
        }
        return path;
    }
    return n;
}

}  // namespace armpanel
