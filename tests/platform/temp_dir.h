// A fresh frame and a fresh current directory for each test; the old directory comes back after.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/platform/frame_fixture.h"

namespace armpanel {

class TempDirTest : public FrameTest {
protected:
    std::filesystem::path old_;
    std::filesystem::path dir_;

    void SetUp() override {
        FrameTest::SetUp();
        old_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name makes a leftover folder recognisable; the random number keeps separate
        // runs of one test from sharing it.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("armpanel-") + info->name() + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Step out before deleting, or the process would be left in a directory that no longer
        // exists.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    // Replaces an existing file. Binary mode stores the bytes unaltered, and relative names land
    // in the test's folder.
    static void write(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
};

}  // namespace armpanel
