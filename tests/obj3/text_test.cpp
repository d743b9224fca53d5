// Labels: placement on the anchor, the shadow, the displacement; outtextxyo.
#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

constexpr int kGround = 7;

class TextTest : public ToolkitTest {};

struct Placement {
    const char* s;
    int j, g;
    int sx, sy;          // displacement handed to Show
    int left, top;       // where the text's top-left corner must land
};

// Anchor (150, 65); "Yes" is 24 pixels wide at size 1, so lar = 25; at size 2 lar = 48.
const Placement kPlacements[] = {
    {"Yes", 1, 1, 0, 0, 138, 61},
    {"Yes", 0, 1, 0, 0, 150, 61},
    {"Yes", 2, 1, 0, 0, 125, 61},
    {"Yes", 1, 2, 0, 0, 126, 57},  // 16 rows high, its top 8 above the anchor
    {"Yes", 0, 2, 0, 0, 150, 57},
    {"Yes", 2, 2, 0, 0, 102, 57},
    {"Yes", 1, 1, 2, 2, 140, 63},
};

TEST_F(TextTest, LabelLandsOnItsAnchorWithItsShadow) {
    for (const Placement& c : kPlacements) {
        paint(kGround);
        Text t;
        t.Set(150, 65, c.s, c.j, c.g, 0, 0, 15, 0, 1, 1);
        t.Show(c.sx, c.sy);
        EXPECT_EQ(getcolor(), 15);
        const std::set<Pixel> text = ink(c.s, c.left, c.top, c.g);
        std::set<Pixel> shadow;
        for (const Pixel& p : ink(c.s, c.left + 1, c.top + 1, c.g))
            if (!text.count(p)) shadow.insert(p);
        EXPECT_EQ(of_colour(15), text) << "j " << c.j << " g " << c.g;
        EXPECT_EQ(of_colour(0), shadow) << "j " << c.j << " g " << c.g;
    }
}

TEST_F(TextTest, LongStringIsCutToTheLabel) {
    Text t;
    t.Set(0, 0, "abcdefghijklmnopqrstuvwxyz0123", 0, 1, 0, 0, 15, 0, 1, 1);
    EXPECT_STREQ(t.s, "abcdefghijklmnopqrstuvwx");
}

TEST_F(TextTest, OuttextxyoDrawsTheShadowFirstAndLeavesTheTextColour) {
    paint(kGround);
    settextstyle(0, 0, 1);
    settextjustify(0, 2);
    outtextxyo(100, 100, "AB", 2, 3, 14, 1);
    EXPECT_EQ(getcolor(), 14);
    const std::set<Pixel> text = ink("AB", 100, 100);
    std::set<Pixel> shadow;
    for (const Pixel& p : ink("AB", 102, 103))
        if (!text.count(p)) shadow.insert(p);
    EXPECT_EQ(of_colour(14), text);
    EXPECT_EQ(of_colour(1), shadow);
}

}  // namespace
}  // namespace armpanel
