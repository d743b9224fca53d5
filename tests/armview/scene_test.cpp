// The 3-D painter on small views: what is nearer covers what is farther whatever the order of
// adding, faces turned away are not painted, faces turned to the light are brighter.
#include "armview/scene.h"

#include <set>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

constexpr std::uint32_t kRed = rgb(255, 0, 0), kBlue = rgb(0, 0, 255);

// Looking along -x at the origin from 1000 mm away, the view 32 x 32.
Camera looking_down_x() { return Camera{{0, 0, 0}, 0, 0, 1000}; }

Canvas blank(int w, int h) {
    Canvas c;
    c.resize(w, h);
    return c;
}

// A square facing the camera, `half` mm either side of its centre at height x (toward the eye).
void square(Scene& s, double x, double half, std::uint32_t colour) {
    const Vec3 corners[4] = {{x, -half, -half}, {x, half, -half}, {x, half, half}, {x, -half, half}};
    s.add_polygon(corners, 4, {colour});
}

TEST(Scene, NearerCoversFartherWhateverTheOrder) {
    for (bool near_first : {false, true}) {
        Canvas c = blank(32, 32);
        const Projection p(looking_down_x(), c.width, c.height);
        Scene s(p);
        if (near_first) square(s, 200, 100, kRed);
        square(s, -200, 600, kBlue);
        if (!near_first) square(s, 200, 100, kRed);
        s.paint(c);
        EXPECT_NE(c.at(16, 16) & 0xFF0000, 0u) << "red in the middle, near_first " << near_first;
        EXPECT_EQ(c.at(16, 16) & 0xFF, 0u) << near_first;
        EXPECT_NE(c.at(2, 16) & 0xFF, 0u) << "blue around it, near_first " << near_first;
    }
}

TEST(Scene, BoxesShowOnlyTheirFacesTowardTheEyeShadedByTheLight) {
    Canvas c = blank(48, 48);
    const Projection p(Camera{{0, 0, 0}, 30, 30, 1000}, c.width, c.height);
    Scene s(p);
    s.add_box({0, 0, -100}, {0, 0, 200}, {1, 0, 0}, 200, 200, {rgb(255, 255, 255)});
    s.paint(c);
    std::set<std::uint32_t> shades;
    for (std::uint32_t px : c.pixels)
        if (px != 0) shades.insert(px);
    // a cube seen from above and aside: three faces, three grey levels
    EXPECT_EQ(shades.size(), 3u);
    // the top, toward the light over the eye's shoulder, is the brightest: it lies above the rest
    double bright_y = 0, all_y = 0;
    int bright = 0, all = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            if (c.at(x, y) == 0) continue;
            all_y += y, ++all;
            if (c.at(x, y) == *shades.rbegin()) bright_y += y, ++bright;
        }
    ASSERT_GT(bright, 0);
    EXPECT_LT(bright_y / bright, all_y / all - 3);
}

TEST(Scene, WhatCrossesTheEyeIsClippedAndWhatIsBehindItIsLeftOut) {
    Canvas c = blank(16, 16);
    const Projection p(looking_down_x(), c.width, c.height);
    Scene s(p);
    square(s, 2000, 100, kRed);  // behind the eye
    s.add_line({2000, 0, 0}, {1500, 5, 0}, {kRed});
    s.add_marker({3000, 0, 0}, 4, {kRed});
    s.paint(c);
    for (std::uint32_t px : c.pixels) EXPECT_EQ(px, 0u);

    // a floor running from behind the eye to far ahead fills the lower half, not the upper
    const Vec3 floor[4] = {{3000, -3000, -100}, {-3000, -3000, -100}, {-3000, 3000, -100}, {3000, 3000, -100}};
    s.add_polygon(floor, 4, {kBlue});
    s.paint(c);
    EXPECT_EQ(c.at(8, 2), 0u);
    EXPECT_NE(c.at(8, 14), 0u);
    EXPECT_NE(c.at(0, 15), 0u);
}

}  // namespace
}  // namespace armpanel
