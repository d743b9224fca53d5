#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

bool ordinary_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(p, ec));
}

}  // namespace

// The current directory ignoring case, then each directory of PATH under the exact name;
// a name with a directory part is taken as it stands.
char* searchpath(const char* file) {
    static std::string result;
    if (!file || !*file) return nullptr;
    const std::string name = file;
    if (name.find('/') != std::string::npos) {
        if (!ordinary_file(name)) return nullptr;
        result = name;
        return result.data();
    }
    if (const char* here = find_in_current_dir(file)) {
        std::error_code ec;
        const fs::path cwd = fs::current_path(ec);
        result = ec ? std::string(here) : (cwd / here).string();
        return result.data();
    }
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ordinary_file(fs::path(dir) / name)) {
            result = (fs::path(dir) / name).string();
            return result.data();
        }
        start = end + 1;
    }
    return nullptr;
}

}  // namespace armpanel
