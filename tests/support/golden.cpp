/*
 * Compares pictures pixel by pixel with stored PNG references. The thin entry points only choose
 * the folder and the picture, and end in expect_image_matches. That function passes, rewrites the
 * reference when the environment asks for it, or leaves the actual picture under the build folder
 * and adds a failure, which does not stop the test.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "picture/png_image.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

bool update_requested() {
    // Only the exact value 1 counts; unset, empty or "true" leaves the references alone.
    const char* v = std::getenv("ARMPANEL_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

}  // namespace

std::string golden_actual_path(const std::string& name) {
    return std::string(ARMPANEL_BINARY_DIR) + "/golden-actual/" + name + ".actual.png";
}

void expect_frame_matches_golden(const std::string& name) {
    expect_frame_matches_image(std::string(ARMPANEL_SOURCE_DIR) + "/tests/golden", name);
}

void expect_frame_matches_image(const std::string& reference_dir, const std::string& name) {
    expect_image_matches(reference_dir, name, frame_image());
}

void expect_image_matches_golden(const std::string& name, const RgbImage& image) {
    expect_image_matches(std::string(ARMPANEL_SOURCE_DIR) + "/tests/golden", name, image);
}

void expect_image_matches(const std::string& reference_dir, const std::string& name, const RgbImage& actual) {
    const std::string reference_path = reference_dir + "/" + name + ".png";
    const std::string actual_path = golden_actual_path(name);
    // Made from the full path, so a name with a slash in it gets its subfolder too.
    std::filesystem::create_directories(std::filesystem::path(actual_path).parent_path());
    RgbImage reference;
    if (!read_png(reference_path, reference)) {
        if (update_requested()) {
            EXPECT_TRUE(write_png(reference_path, actual)) << "cannot write " << reference_path;
            return;
        }
        write_png(actual_path, actual);
        ADD_FAILURE() << "no golden image " << reference_path << " (picture written to " << actual_path
                      << "; ARMPANEL_UPDATE_GOLDEN=1 creates it)";
        return;
    }
    // Stays 0 when the sizes differ, since the loop is then skipped; the failure message at the
    // end relies on this to tell the two cases apart.
    long differing = 0;
    int first_x = -1, first_y = -1;
    if (reference.width == actual.width && reference.height == actual.height) {
        for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
            if (actual.pixels[i] == reference.pixels[i]) continue;
            if (differing++ == 0) {
                // Pixels are row-major: at width 640, index 1283 is x 3, y 2.
                first_x = static_cast<int>(i % static_cast<std::size_t>(actual.width));
                first_y = static_cast<int>(i / static_cast<std::size_t>(actual.width));
            }
        }
        if (differing == 0) {
            // A match removes the picture an earlier failing run may have left.
            std::remove(actual_path.c_str());
            return;
        }
    }
    if (update_requested()) {
        EXPECT_TRUE(write_png(reference_path, actual)) << "cannot write " << reference_path;
        return;
    }
    write_png(actual_path, actual);
    if (differing == 0)
        ADD_FAILURE() << reference_path << " is " << reference.width << " x " << reference.height
                      << ", the picture " << actual.width << " x " << actual.height;
    else
        ADD_FAILURE() << "picture differs from " << reference_path << " in " << differing
                      << " pixels, first at (" << first_x << ", " << first_y << "); see " << actual_path;
}

}  // namespace armpanel
