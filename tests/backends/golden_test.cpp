/*
 * Tests the comparison of the emulated frame with a stored PNG by making it fail on purpose. Each
 * test uses a probe name of its own in the golden folder and deletes its files at the end.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "backends/headless/png_image.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

using Golden = HeadlessTest;

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST_F(Golden, MissingReferenceFailsWithoutCreatingIt) {
    const std::string base = std::string(ARMPANEL_SOURCE_DIR) + "/tests/golden/golden_probe_missing";
    // Passes only if the call gives exactly one non-fatal failure containing this text.
    EXPECT_NONFATAL_FAILURE(expect_frame_matches_golden("golden_probe_missing"), "no golden image");
    EXPECT_FALSE(exists(base + ".png"));
    std::remove((base + ".actual.png").c_str());
}

TEST_F(Golden, ComparesEveryPixelThroughThePalette) {
    const std::string dir = std::string(ARMPANEL_SOURCE_DIR) + "/tests/golden/";
    const std::string base = dir + "golden_probe_compare";
    std::filesystem::create_directories(dir);
    // Row 5, column 7, which the failure message gives as (7, 5), x first.
    frame_pixels_mut()[5 * kScreenWidth + 7] = 14;
    ASSERT_TRUE(write_png(base + ".png", frame_image()));
    expect_frame_matches_golden("golden_probe_compare");
    EXPECT_FALSE(exists(base + ".actual.png"));

    // Two pixels now differ from the reference, (7, 5) and (8, 9). Row 5 comes first in the scan,
    // so (7, 5) is reported.
    frame_pixels_mut()[5 * kScreenWidth + 7] = 0;
    frame_pixels_mut()[9 * kScreenWidth + 8] = 3;
    EXPECT_NONFATAL_FAILURE(expect_frame_matches_golden("golden_probe_compare"), "in 2 pixels, first at (7, 5)");
    RgbImage actual;
    EXPECT_TRUE(read_png(base + ".actual.png", actual));
    EXPECT_EQ(actual.pixels, shot_frame());
    std::remove((base + ".png").c_str());
    std::remove((base + ".actual.png").c_str());
}

}  // namespace
}  // namespace armpanel
