/*
 * Makes the folders tests write in and removes them again. A folder's name joins the tag, a random
 * number drawn once in the process and a running count, so two folders with the same tag still
 * differ.
 */
#include "tests/support/scratch_folder.h"

#include <unistd.h>

#include <random>
#include <system_error>

#include <gtest/gtest.h>

namespace armpanel {

ScratchFolder::ScratchFolder(const std::string& tag) : owner_(::getpid()) {
    static const std::string run = std::to_string(std::random_device{}());
    static int made = 0;
    path_ = std::filesystem::path(::testing::TempDir()) / ("armpanel-" + tag + "-" + run + "-" + std::to_string(++made));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (::getpid() == owner_) std::filesystem::remove_all(path_, ec);
}

InScratchFolder::InScratchFolder(const std::string& tag) : ScratchFolder(tag), old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path());
}

InScratchFolder::~InScratchFolder() {
    std::error_code ec;
    // This runs before the base destructor, so the process has left the folder by the time it is
    // removed.
    std::filesystem::current_path(old_, ec);
}

std::string temp_path(const std::string& name) {
    static const ScratchFolder files("files");
    return (files / name).string();
}

}  // namespace armpanel
