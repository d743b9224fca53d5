// A fresh frame and a fresh current directory for each test; the old directory comes back after.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/platform/frame_fixture.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {

class TempDirTest : public FrameTest {
protected:
    std::unique_ptr<InScratchFolder> scratch_;
    std::filesystem::path dir_;

    void SetUp() override {
        FrameTest::SetUp();
        scratch_ = std::make_unique<InScratchFolder>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir_ = scratch_->path();
    }
    void TearDown() override { scratch_.reset(); }

    // Replaces an existing file. Binary mode stores the bytes unaltered, and relative names land
    // in the test's folder.
    static void write(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
};

}  // namespace armpanel
