#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/headless/png_image.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

bool update_requested() {
    const char* v = std::getenv("ARMPANEL_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

}  // namespace

void expect_frame_matches_golden(const std::string& name) {
    const std::string base = std::string(ARMPANEL_SOURCE_DIR) + "/tests/golden/" + name;
    const std::string reference_path = base + ".png";
    const std::string actual_path = base + ".actual.png";
    RgbImage actual = frame_image();
    RgbImage reference;
    if (!read_png(reference_path, reference)) {
        if (update_requested()) {
            EXPECT_TRUE(write_png(reference_path, actual)) << "cannot write " << reference_path;
            return;
        }
        write_png(actual_path, actual);
        ADD_FAILURE() << "no golden image " << reference_path << " (frame written to " << actual_path
                      << "; ARMPANEL_UPDATE_GOLDEN=1 creates it)";
        return;
    }
    long differing = 0;
    int first_x = -1, first_y = -1;
    if (reference.width == actual.width && reference.height == actual.height) {
        for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
            if (actual.pixels[i] == reference.pixels[i]) continue;
            if (differing++ == 0) {
                first_x = static_cast<int>(i % actual.width);
                first_y = static_cast<int>(i / actual.width);
            }
        }
        if (differing == 0) {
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
                      << ", the frame " << actual.width << " x " << actual.height;
    else
        ADD_FAILURE() << "frame differs from " << reference_path << " in " << differing
                      << " pixels, first at (" << first_x << ", " << first_y << "); see " << actual_path;
}

}  // namespace armpanel
