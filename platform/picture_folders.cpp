#include "platform/picture_folders.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/dos.h"
#include "platform/line_file.h"
#include "text/escaped.h"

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
                         escaped(std::filesystem::current_path(cwd_ec).string()).c_str(), escaped(folder).c_str());
            told = true;
        }
        return path;
    }
    return n;
}

int report_unreadable_pictures(std::FILE* out) {
    std::error_code ec;
    std::string searched = std::filesystem::current_path(ec).string();
    for (const std::string& folder : folders) searched += ", " + folder;
    int unreadable = 0;
    for (const char* name : kPictureFiles) {
        std::FILE* f = std::fopen(picture_path(name).c_str(), "rb");
        const bool readable = f && std::fgetc(f) != EOF;  // a folder or an empty file holds no picture
        if (f) std::fclose(f);
        if (readable) continue;
        std::fprintf(out, "armpanel: cannot read %s (searched %s)\n", name, escaped(searched).c_str());
        ++unreadable;
    }
    return unreadable;
}

}  // namespace armpanel
