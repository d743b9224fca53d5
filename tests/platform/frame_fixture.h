// A fresh frame for each drawing test, and ways to read it back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame.h"
#include "tests/support/frame_access.h"

namespace armpanel {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { frame_reset(); }

    // Every pixel that is not colour 0.
    static std::set<Pixel> lit() {
        std::set<Pixel> out;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (pixel_at(x, y) != 0) out.insert({x, y});
        return out;
    }

    // Rows of the rectangle, '.' for colour 0 and a hex digit for the others.
    static std::vector<std::string> art(int x1, int y1, int x2, int y2) {
        std::vector<std::string> rows;
        for (int y = y1; y <= y2; ++y) {
            std::string row;
            for (int x = x1; x <= x2; ++x) row += pixel_at(x, y) == 0 ? '.' : "0123456789ABCDEF"[pixel_at(x, y)];
            rows.push_back(row);
        }
        return rows;
    }
};

}  // namespace armpanel
