/*
 * Copies the assets into a temporary folder named by tag and process id, then makes it the working
 * folder.
 */
#include "bench/child_folder.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace armpanel {

void enter_child_folder(const char* tag) {
    namespace fs = std::filesystem;
    // Tag "x" in process 1234 gives armpanel-bench-x1234, so children running at once don't share
    // a folder.
    const fs::path work = fs::temp_directory_path() / (std::string("armpanel-bench-") + tag + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(work, ec);
    // Overwriting refills a folder left behind under a reused process id.
    fs::copy(fs::path(ARMPANEL_SOURCE_DIR) / "assets", work,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::current_path(work, ec);
    if (!std::freopen("/dev/null", "w", stdout)) std::perror("/dev/null");
}

}  // namespace armpanel
