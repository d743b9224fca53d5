// Shared helpers of the toolkit tests: frames to compare, pixel art, the program's colour sets.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "obj3/obj3.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "tests/support/frame_access.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {

inline Palette GreyButtons() {
    Palette p;
    p.Set(0, 15, 7, 8, 15, 0, 1, 1, 0, 8, 7, 15, 0, 15, 1, 1);
    return p;
}

inline Palette PictureMap() {
    Palette p;
    p.Set(0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15);
    return p;
}

inline Palette Identity() {
    Palette p;
    p.Set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return p;
}

class ToolkitTest : public HeadlessTest {
protected:
    static void restore(const Frame& f) {
        std::memcpy(frame_pixels_mut(), f.data(), f.size());
        frame_touch();
    }

    // The whole screen in one colour.
    static void paint(int colour) {
        setfillstyle(1, colour);
        bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    }

    // A screen where neighbouring pixels differ, so any stray write shows.
    static void pattern() {
        std::uint8_t* p = frame_pixels_mut();
        for (int y = 0; y < kScreenHeight; y++)
            for (int x = 0; x < kScreenWidth; x++) p[y * kScreenWidth + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
        frame_touch();
    }

    static std::set<Pixel> changed(const Frame& a, const Frame& b) {
        std::set<Pixel> out;
        for (int y = 0; y < kScreenHeight; y++)
            for (int x = 0; x < kScreenWidth; x++)
                if (a[pixel_index(x, y)] != b[pixel_index(x, y)]) out.insert({x, y});
        return out;
    }

    // Pixels of one colour inside a rectangle.
    static std::set<Pixel> of_colour(int colour, int x1 = 0, int y1 = 0, int x2 = kScreenWidth - 1,
                                     int y2 = kScreenHeight - 1) {
        std::set<Pixel> out;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                if (pixel_at(x, y) == colour) out.insert({x, y});
        return out;
    }

    static int count(int colour) {
        int n = 0;
        for (int i = 0; i < kScreenWidth * kScreenHeight; i++) n += frame_pixels()[i] == colour;
        return n;
    }

    static std::set<Pixel> rect(int x1, int y1, int x2, int y2) {
        std::set<Pixel> out;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++) out.insert({x, y});
        return out;
    }

    // Rows of a rectangle, one hex digit per pixel.
    static std::vector<std::string> art(int x1, int y1, int x2, int y2) {
        std::vector<std::string> rows;
        for (int y = y1; y <= y2; y++) {
            std::string row;
            for (int x = x1; x <= x2; x++) row += "0123456789ABCDEF"[pixel_at(x, y)];
            rows.push_back(row);
        }
        return rows;
    }

    // Whether fn leaves every pixel unwritten (not even repainted the same).
    static bool draws_nothing(const std::function<void()>& fn) {
        const std::uint64_t before = frame_generation();
        fn();
        return frame_generation() == before;
    }

    // Where outtextxy puts ink for `text` with its top-left corner at (x, y), the text style set
    // to the built-in font at size g; the screen is left as it was.
    static std::set<Pixel> ink(const char* text, int x, int y, int g = 1) {
        const Frame keep = frame_copy();
        paint(0);
        settextstyle(0, 0, g);
        settextjustify(0, 2);
        setcolor(15);
        outtextxy(x, y, text);
        std::set<Pixel> out = of_colour(15);
        restore(keep);
        return out;
    }
};

}  // namespace armpanel
