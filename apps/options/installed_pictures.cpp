// The picture folders of an installed program (beside its bin/) and of a build folder (the
// checkout's assets/).
#include <filesystem>
#include <system_error>

#include "apps/options/options.h"
#include "platform/picture_folders.h"

namespace armpanel {

void use_installed_pictures(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0 ? argv0 : "", ec);
    const fs::path bin = exe.parent_path();
    std::vector<std::string> folders{(bin / ARMPANEL_DATA_FROM_BIN).lexically_normal().string()};
    if (fs::equivalent(bin, ARMPANEL_BINARY_DIR, ec)) folders.push_back(ARMPANEL_SOURCE_DIR "/assets");
    set_picture_folders(folders);
}

}  // namespace armpanel
