// Picture buttons: where the picture lands released and pressed, in both orientations.
#include <vector>

#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

constexpr int kInk = 9;  // the picture's only colour

class PulGrafTest : public ToolkitTest {
protected:
    std::vector<unsigned char> pixels;

    // A w x h picture in one colour, held in memory as Carica would leave it.
    Image Picture(int w, int h) {
        const int r = (w + 7) / 8 * 8;
        pixels.assign(static_cast<std::size_t>(r * h / 2), kInk << 4 | kInk);
        Image i;
        i.l = w;
        i.a = h;
        i.ti[0] = '\0';
        i.n = pixels.data();
        return i;
    }

    // Top-left corner and size of the picture on the screen.
    static std::vector<int> Box() {
        int x1 = kScreenWidth, y1 = kScreenHeight, x2 = -1, y2 = -1;
        for (const Pixel& p : of_colour(kInk)) {
            x1 = std::min(x1, p.first);
            y1 = std::min(y1, p.second);
            x2 = std::max(x2, p.first);
            y2 = std::max(y2, p.second);
        }
        const std::vector<int> box = {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
        EXPECT_EQ(of_colour(kInk), rect(x1, y1, x2, y2));
        return box;
    }
};

TEST_F(PulGrafTest, PictureIsPlacedByOrientationPlacementAndState) {
    const struct {
        int j, d, prf, p;
        std::vector<int> box;  // x, y, width, height
    } cases[] = {
        {1, 0, 1, 0, {20, 19, 32, 24}},
        {1, 0, 1, 1, {21, 20, 32, 24}},
        {1, 1, 1, 0, {24, 15, 24, 32}},
        {1, 3, 1, 1, {25, 16, 24, 32}},
        {1, 0, 3, 1, {23, 22, 32, 24}},
        {0, 0, 1, 0, {10, 19, 32, 24}},
        {2, 0, 1, 0, {29, 19, 32, 24}},
    };
    for (const auto& c : cases) {
        paint(1);
        PulGraf b;
        b.SetShow(10, 10, 60, 50, 1, 0, c.prf, c.j, c.d, c.p, GreyButtons(), Identity(), Picture(32, 24));
        EXPECT_EQ(Box(), c.box) << "j " << c.j << " d " << c.d << " prf " << c.prf << " p " << c.p;
    }
}

TEST_F(PulGrafTest, PressedFrameUsesTheSecondColourGroup) {
    paint(1);
    PulGraf b;
    b.SetShow(10, 10, 60, 50, 1, 0, 1, 1, 0, 0, GreyButtons(), Identity(), Picture(32, 24));
    EXPECT_EQ(pixel_at(11, 11), 15);
    EXPECT_EQ(pixel_at(59, 49), 8);
    EXPECT_TRUE(draws_nothing([&] { b.Aggiorna(0); }));
    b.Aggiorna(1);
    EXPECT_EQ(pixel_at(11, 11), 8);
    EXPECT_EQ(pixel_at(59, 49), 15);
    EXPECT_EQ(pixel_at(12, 12), 7);  // face colour of the pressed group
    EXPECT_TRUE(draws_nothing([&] { b.Aggiorna(1); }));
}

TEST_F(PulGrafTest, EmptyPictureShowsTheFrameAlone) {
    paint(1);
    Image none;
    none.a = none.l = 0;
    none.n = nullptr;
    PulGraf b;
    b.SetShow(10, 10, 60, 50, 1, 0, 1, 1, 0, 0, GreyButtons(), Identity(), none);
    Finestra f;
    const Frame with_button = frame_copy();
    paint(1);
    f.SetShow(10, 10, 60, 50, 1, 0, 1, 0, 15, 7, 8);
    EXPECT_EQ(frame_copy(), with_button);
}

}  // namespace
}  // namespace armpanel
