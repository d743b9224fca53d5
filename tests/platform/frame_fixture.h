// A fresh frame for each drawing test, and ways to read it back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame.h"

namespace armpanel {

using Pixel = std::pair<int, int>;  // x, y

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { frame_reset(); }

    static int at(int x, int y) { return frame_pixels()[y * kScreenWidth + x]; }

    // Every pixel that is not colour 0.
    static std::set<Pixel> lit() {
        std::set<Pixel> out;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (at(x, y) != 0) out.insert({x, y});
        return out;
    }

    // Rows of the rectangle, '.' for colour 0 and a hex digit for the others.
    static std::vector<std::string> art(int x1, int y1, int x2, int y2) {
        std::vector<std::string> rows;
        for (int y = y1; y <= y2; ++y) {
            std::string row;
            for (int x = x1; x <= x2; ++x) row += at(x, y) == 0 ? '.' : "0123456789ABCDEF"[at(x, y)];
            rows.push_back(row);
        }
        return rows;
    }

    static std::vector<std::uint8_t> snapshot() {
        return {frame_pixels(), frame_pixels() + kScreenWidth * kScreenHeight};
    }
};

}  // namespace armpanel
