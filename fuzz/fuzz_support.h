// Shared by the fuzz targets: a scratch folder as the current directory, the input as a file
// in it, and a loud stop when a reader breaks one of its promises.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace armpanel {

// Makes a fresh folder for this process and works in it; it is removed at exit.
inline void enter_scratch_folder(const char* target) {
    static std::filesystem::path folder;
    folder = std::filesystem::temp_directory_path() /
             ("armpanel-fuzz-" + std::string(target) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(folder.parent_path(), ec);
        std::filesystem::remove_all(folder, ec);
    });
}

inline void write_input(const char* name, const std::uint8_t* data, std::size_t size) {
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
}

// A broken promise is a crash to the fuzzer, which keeps the input that caused it.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace armpanel
