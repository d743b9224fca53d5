/*
 * Tests the comparison of the emulated frame with a reference PNG, both without a reference and
 * with one that first matches and then differs. The reference folder is passed in, while the
 * picture of a failed comparison goes to the path golden_actual_path gives for the name.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "picture/png_image.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

using Golden = HeadlessTest;

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Probe references live in a folder of the build, never among the real ones.
const std::string kProbeDir = std::string(ARMPANEL_BINARY_DIR) + "/golden-probe";

TEST_F(Golden, MissingReferenceFailsWithoutCreatingIt) {
    EXPECT_NONFATAL_FAILURE(expect_frame_matches_image(kProbeDir, "golden_probe_missing"), "no golden image");
    EXPECT_FALSE(exists(kProbeDir + "/golden_probe_missing.png"));
    // Even without a reference the actual frame is written, so there is a picture to look at.
    EXPECT_TRUE(exists(golden_actual_path("golden_probe_missing")));
    std::remove(golden_actual_path("golden_probe_missing").c_str());
}

TEST_F(Golden, ComparesEveryPixelThroughThePalette) {
    const std::string reference = kProbeDir + "/golden_probe_compare.png";
    const std::string actual_path = golden_actual_path("golden_probe_compare");
    // The folder must exist before write_png; when it already does, this call changes nothing.
    std::filesystem::create_directories(kProbeDir);
    frame_pixels_mut()[5 * kScreenWidth + 7] = 14;
    ASSERT_TRUE(write_png(reference, frame_image()));
    expect_frame_matches_image(kProbeDir, "golden_probe_compare");
    EXPECT_FALSE(exists(actual_path));

    frame_pixels_mut()[5 * kScreenWidth + 7] = 0;
    // Together with the reset of (7, 5) this makes two differing pixels, with the one in row 5
    // found first.
    frame_pixels_mut()[9 * kScreenWidth + 8] = 3;
    EXPECT_NONFATAL_FAILURE(expect_frame_matches_image(kProbeDir, "golden_probe_compare"),
                            "in 2 pixels, first at (7, 5)");
    RgbImage actual;
    EXPECT_TRUE(read_png(actual_path, actual));
    EXPECT_EQ(actual.pixels, shot_frame());
    std::remove(reference.c_str());
    std::remove(actual_path.c_str());
}

}  // namespace
}  // namespace armpanel
