// Lamps: lit and unlit look, and drawing only on a real change.
#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

// Checks lamps by reading back single pixels and by watching whether a call draws at all. SetShow
// stores the settings and draws, while Set only stores them. Accendi and Spegni compare the stored
// state sL with 1 or 0 and draw only if it differs.
class LedTest : public ToolkitTest {};

TEST_F(LedTest, StateDecidesTheDiscColour) {
    const struct {
        int sL, disc;
    } cases[] = {{0, 8}, {1, 12}, {2, 12}, {-1, 12}};
    for (const auto& c : cases) {
        paint(7);
        Led l;
        l.SetShow(50, 60, 4, 12, c.sL);
        EXPECT_EQ(pixel_at(50, 60), c.disc) << c.sL;
        EXPECT_EQ(pixel_at(46, 60), 0);  // rim
        EXPECT_EQ(pixel_at(54, 60), 0);
        EXPECT_EQ(pixel_at(50, 56), 0);
        // With centre 50 and radius 4 the rim lies at 46 and 54, so 45 must keep the background.
        EXPECT_EQ(pixel_at(45, 60), 7);  // nothing outside the radius
        EXPECT_EQ(pixel_at(50, 65), 7);
    }
}

TEST_F(LedTest, OffColourIsDarkGreyWhateverTheLampColour) {
    Led l;
    l.SetShow(50, 60, 4, 14, 0);
    EXPECT_EQ(pixel_at(50, 60), 8);
    l.Accendi();
    EXPECT_EQ(pixel_at(50, 60), 14);
}

TEST_F(LedTest, SwitchingDrawsOnlyOnAChange) {
    Led l;
    l.SetShow(50, 60, 4, 12, 0);
    EXPECT_TRUE(draws_nothing([&] { l.Spegni(); }));
    l.Accendi();
    EXPECT_EQ(l.sL, 1);
    EXPECT_EQ(pixel_at(50, 60), 12);
    EXPECT_TRUE(draws_nothing([&] { l.Accendi(); }));
    l.Spegni();
    EXPECT_EQ(l.sL, 0);
    EXPECT_EQ(pixel_at(50, 60), 8);
}

TEST_F(LedTest, StateTwoIsLitAndAccendiStoresOne) {
    Led l;
    l.SetShow(50, 60, 4, 12, 2);
    const Frame lit = frame_copy();
    // 2 and 1 look alike, but the stored numbers differ, so Accendi draws again and leaves an
    // identical frame.
    EXPECT_FALSE(draws_nothing([&] { l.Accendi(); }));
    EXPECT_EQ(l.sL, 1);
    EXPECT_EQ(frame_copy(), lit);
    l.Set(50, 60, 4, 12, 2);
    l.Spegni();
    EXPECT_EQ(pixel_at(50, 60), 8);
}

TEST_F(LedTest, SetDrawsNothing) {
    Led l;
    EXPECT_TRUE(draws_nothing([&] { l.Set(50, 60, 4, 12, 1); }));
}

}  // namespace
}  // namespace armpanel
