// Text buttons: label anchors, the pressed look, redrawing only on a change of state.
#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

class PulTextTest : public ToolkitTest {
protected:
    // Pixels of one colour on the face of the button (100, 50)-(200, 80) with border 1.
    static std::set<Pixel> on_face(int colour, int prf = 1) {
        return of_colour(colour, 101 + prf, 51 + prf, 199 - prf, 79 - prf);
    }
};

TEST_F(PulTextTest, LabelAnchorFollowsThePlacement) {
    // "Ok" is 16 pixels wide; the label row is (50 + 80) / 2 + 1 = 66, its top 4 above it
    const struct {
        int j, left;
    } cases[] = {{0, 108}, {1, 142}, {2, 175}};
    for (const auto& c : cases) {
        paint(1);
        PulText b;
        b.SetShow(100, 50, 200, 80, 1, 0, 1, "Ok", c.j, 1, 0, 0, 0, GreyButtons());
        EXPECT_EQ(b.xt, c.j == 0 ? 108 : c.j == 1 ? 150 : 192);
        EXPECT_EQ(b.yt, 66);
        EXPECT_EQ(on_face(15), ink("Ok", c.left, 62)) << "j " << c.j;
    }
}

TEST_F(PulTextTest, PressedLookSwapsColoursAndMovesTheLabelByBevelLessOne) {
    const struct {
        int prf, p;
        int text, shadow, light;  // label, its shadow, the top-left bevel
        int shift;
    } cases[] = {
        {1, 0, 15, 0, 15, 0},
        {1, 1, 0, 15, 8, 0},
        {2, 1, 0, 15, 8, 1},
        {3, 1, 0, 15, 8, 2},
    };
    for (const auto& c : cases) {
        paint(1);
        PulText b;
        b.SetShow(100, 50, 200, 80, 1, 0, c.prf, "Ok", 1, 1, 0, 0, c.p, GreyButtons());
        const std::set<Pixel> text = ink("Ok", 142 + c.shift, 62 + c.shift);
        std::set<Pixel> shadow;
        for (const Pixel& p : ink("Ok", 143 + c.shift, 63 + c.shift))
            if (!text.count(p)) shadow.insert(p);
        EXPECT_EQ(on_face(c.text, c.prf), text) << "prf " << c.prf << " p " << c.p;
        EXPECT_EQ(on_face(c.shadow, c.prf), shadow) << "prf " << c.prf << " p " << c.p;
        EXPECT_EQ(pixel_at(101, 51), c.light);
        EXPECT_EQ(b.colf[1], c.light);  // the drawn state's sets stay in the frame and label
        EXPECT_EQ(b.colt[0], c.text);
    }
}

TEST_F(PulTextTest, AggiornaRedrawsOnlyOnAChange) {
    PulText b;
    b.SetShow(100, 50, 200, 80, 1, 0, 1, "Ok", 1, 1, 0, 0, 0, GreyButtons());
    EXPECT_TRUE(draws_nothing([&] { b.Aggiorna(0); }));
    b.Aggiorna(1);
    EXPECT_EQ(b.p, 1);
    EXPECT_EQ(pixel_at(101, 51), 8);
    EXPECT_TRUE(draws_nothing([&] { b.Aggiorna(1); }));
    b.Aggiorna(0);
    EXPECT_EQ(pixel_at(101, 51), 15);
}

TEST_F(PulTextTest, SetDrawsNothingAndKeepsThePressHistory) {
    PulText b;
    b.b = 1234;
    b.ni = 3;
    EXPECT_TRUE(draws_nothing([&] { b.Set(100, 50, 200, 80, 1, 0, 1, "Ok", 1, 1, 0, 0, 0, GreyButtons()); }));
    EXPECT_EQ(b.b, 1234);
    EXPECT_EQ(b.ni, 3);
    EXPECT_EQ(b.colf2[1], 8);
    EXPECT_EQ(b.colt2[0], 0);
}

}  // namespace
}  // namespace armpanel
