/*
 * Runs the program inside the benchmark's own process, on a host and card that the caller owns.
 * The constructor fills a scratch folder, makes it current and sets the global state before
 * StartUp runs; the destructor unwinds this. The current folder and that state are process-wide,
 * so instances must follow one another, not overlap.
 */
#include "bench/bench_program.h"

#include <chrono>

#include <unistd.h>

#include "core/core.h"
#include "state/state.h"
#include "obj3/obj3.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "screens/screens.h"

namespace armpanel {

BenchProgram::BenchProgram(Host& host, CardWindow& card, const std::string& tag) {
    namespace fs = std::filesystem;
    work_ = fs::temp_directory_path() / ("armpanel-bench-" + tag + "-" + std::to_string(::getpid()));
    fs::create_directories(work_);
    for (const auto& f : fs::directory_iterator(fs::path(ARMPANEL_SOURCE_DIR) / "assets")) {
        fs::copy_file(f.path(), work_ / f.path().filename(), fs::copy_options::overwrite_existing);
        // files that sat there a while, as the program's backgrounds do
        fs::last_write_time(work_ / f.path().filename(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    fs::current_path(work_);
    frame_reset();
    keyboard_reset();
    mouse_reset();
    set_host(&host);
    set_card(&card);
    CON = kOpenLoop;
    ACQ = kRecordPanel;
    MOD = kControlScreen;
    PAU = nim = 0;
    PLA = kPlayStopped;
    StartUp();
}

BenchProgram::~BenchProgram() {
    closegraph();
    set_card(nullptr);
    set_host(nullptr);
    // The error code overloads keep a failed clean-up from throwing out of the destructor, and the
    // process leaves the folder before removing it.
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(work_, ec);
}

}  // namespace armpanel
