// Shared by the fuzz targets: a scratch folder that is the current directory while an input
// runs, the input as a file in it, and a loud stop when a reader breaks one of its promises.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace armpanel {

struct ScratchFolder {
    std::filesystem::path home, folder;
};

inline ScratchFolder& scratch() {
    static ScratchFolder s;
    return s;
}

// Memory-backed /dev/shm when there is one: every input is written as a file, and a disk's file
// system turns each rewrite into a flush. Otherwise the temporary directory.
inline std::filesystem::path scratch_root() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    return std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm
                                                                                       : std::filesystem::temp_directory_path();
}

// Makes this process's scratch folder (removed at a normal exit) and, unless the command line
// names one, sends crash inputs to the folder the fuzzer was started in.
inline void prepare_scratch(const char* target, int* argc, char*** argv) {
    ScratchFolder& s = scratch();
    s.home = std::filesystem::current_path();
    s.folder = scratch_root() / ("armpanel-fuzz-" + std::string(target) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(s.folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch().folder, ec);
    });
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return;
    static std::string prefix = "-artifact_prefix=" + (s.home / "").string();
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, prefix.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

// A fresh frame in the graphics mode, with the mouse driver at power-on.
inline void start_graphics() {
    frame_reset();
    mouse_reset();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
}

// The scratch folder is the current directory for the life of this object.
struct InScratch {
    InScratch() { std::filesystem::current_path(scratch().folder); }
    ~InScratch() { std::filesystem::current_path(scratch().home); }
};

inline void write_input(const char* name, const std::uint8_t* data, std::size_t size) {
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
}

// The OR of all the frame's pixels eight to a word: every pixel is one of the sixteen colours when
// no bit of kAboveSixteenColours is set, and 0 when the whole is 0. Left out of the
// instrumentation: its loop tells the fuzzer nothing, and it reads only the frame.
constexpr std::uint64_t kAboveSixteenColours = 0xF0F0F0F0F0F0F0F0ull;
[[gnu::noinline]] __attribute__((no_sanitize("coverage", "address"))) inline std::uint64_t frame_bits_or() {
    const std::uint8_t* f = frame_pixels();
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < std::size_t{kScreenWidth} * kScreenHeight; i += sizeof any) {
        std::uint64_t word;
        std::memcpy(&word, f + i, sizeof word);
        any |= word;
    }
    return any;
}
inline bool frame_in_sixteen_colours() { return (frame_bits_or() & kAboveSixteenColours) == 0; }

// A broken promise is a crash to the fuzzer, which keeps the input that caused it.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// A message line fit for a terminal: printable ASCII alone, whatever the input held.
inline bool printable_line(const std::string& text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

}  // namespace armpanel
