/*
 * Checks how a colour number becomes a visible colour, and how graphics mode starts, ends and
 * reports change. A colour number points at a hardware register, and the register holds the
 * intensities, so frame_colour reflects both setpalette and setrgbpalette. The graphics mode tests
 * install a recording host, which notes mode switches and turns the end of the program into an
 * exception the test can catch.
 */
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "tests/platform/frame_fixture.h"

namespace armpanel {
namespace {

class Palette : public FrameTest {};

TEST_F(Palette, DefaultsShowTheStandardSixteenColours) {
    const Rgb expected[kColours] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
        {170, 85, 0},  {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int c = 0; c < kColours; ++c) EXPECT_EQ(frame_colour(c), expected[c]) << "colour " << c;
}

TEST_F(Palette, SetpaletteSelectsAHardwareRegisterMaskedToSixBits) {
    setpalette(1, 4);
    EXPECT_EQ(frame_colour(1), frame_colour(4));
    setpalette(2, 64 + 56);  // 120 & 63 = 56, the dark grey register
    EXPECT_EQ(frame_colour(2), frame_colour(8));
    // Colour 15 is the one watched because -1 cut to four bits would be 15.
    const Rgb before = frame_colour(15);
    setpalette(16, 0);  // no such colour number
    setpalette(-1, 0);
    EXPECT_EQ(frame_colour(15), before);
}

TEST_F(Palette, SetrgbpaletteChangesEveryColourUsingThatRegister) {
    // Intensities run from 0 to 63 and are shown on a scale to 255: 63 gives 255, 32 * 255 / 63 =
    // 129.5 gives 130, and 10 gives 40.
    setrgbpalette(4, 63, 32, 64 + 10);  // blue is masked to 10
    EXPECT_EQ(frame_colour(4), (Rgb{255, 130, 40}));
    // Colour 9 is pointed at the register after it was loaded and still shows the new value, since
    // the intensities belong to the register.
    setpalette(9, 4);
    EXPECT_EQ(frame_colour(9), (Rgb{255, 130, 40}));
    setrgbpalette(64, 0, 0, 0);  // no such register: nothing changes
    EXPECT_EQ(frame_colour(15), (Rgb{255, 255, 255}));
}

// The toolkit's own colour set-up: register i loaded, then colour i pointed at it.
TEST_F(Palette, LoadingRegistersOneToOneShowsTheirIntensities) {
    const int table[kColours][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                    {42, 0, 0},   {42, 0, 42},  {42, 42, 0},  {45, 45, 45},
                                    {32, 32, 32}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    // Both calls are needed. Colour 8, for one, starts out on register 56, so loading register 8
    // alone would leave it unchanged.
    for (int i = 0; i < kColours; ++i) {
        setrgbpalette(i, table[i][0], table[i][1], table[i][2]);
        setpalette(i, i);
    }
    // By default colour 6 is brown, (170, 85, 0); equal red and green of 42 turn it into (170,
    // 170, 0).
    EXPECT_EQ(frame_colour(6), (Rgb{170, 170, 0}));
    EXPECT_EQ(frame_colour(7), (Rgb{182, 182, 182}));
    EXPECT_EQ(frame_colour(8), (Rgb{130, 130, 130}));
    EXPECT_EQ(frame_colour(15), (Rgb{255, 255, 255}));
}

class ModeHost final : public Host {
public:
    std::vector<bool> modes;
    int ended = -1;
    std::int64_t now_us() override { return 0; }
    void delay_ms(unsigned) override {}
    void poll(Poll) override {}
    void graphics_mode(bool on) override { modes.push_back(on); }
    // The function must not return, so it throws the exit code, which hands control back to the
    // test.
    [[noreturn]] void end_program(int code) override {
        ended = code;
        throw code;
    }
};

class GraphicsMode : public FrameTest {
protected:
    ModeHost host_;
    void SetUp() override {
        FrameTest::SetUp();
        set_host(&host_);
    }
    // The host is a member of the fixture and is destroyed after this call, so the global pointer
    // to it has to be cleared first.
    void TearDown() override { set_host(nullptr); }
};

TEST_F(GraphicsMode, InitgraphClearsTheFrameAndRestoresDefaults) {
    setcolor(3);
    setfillstyle(1, 4);
    bar(0, 0, 10, 10);
    // Colour 0 is moved off its default so that the later check for black proves a restore.
    setpalette(0, 15);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    EXPECT_TRUE(graphics_active());
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(frame_colour(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(getcolor(), 15);
    // Both corners belong to the bar, so equal corners paint one pixel.
    bar(0, 0, 0, 0);  // default fill: solid in colour 15
    EXPECT_EQ(pixel_at(0, 0), 15);
    closegraph();
    EXPECT_FALSE(graphics_active());
    // Exactly one switch on and one switch off; a repeated notice would fail too.
    EXPECT_EQ(host_.modes, (std::vector<bool>{true, false}));
}

TEST_F(GraphicsMode, FrameResetReturnsToPowerOn) {
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    setcolor(4);
    line(0, 0, 5, 0);
    setrgbpalette(0, 63, 0, 0);
    frame_reset();
    EXPECT_FALSE(graphics_active());
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(frame_colour(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(getcolor(), 15);
}

TEST_F(GraphicsMode, GenerationMovesOnlyWhenPixelsOrColoursMayHaveChanged) {
    std::uint64_t g = frame_generation();
    // Compares with the last count seen and then adopts the new one, so a check covers only what
    // happened since the previous check.
    auto moved = [&g] {
        const bool m = frame_generation() != g;
        g = frame_generation();
        return m;
    };
    line(-50, -50, -10, -10);
    bar(700, 0, 800, 10);
    putpixel(-1, 0, 3);
    EXPECT_FALSE(moved()) << "nothing on the screen was drawn";
    putpixel(0, 0, 3);
    EXPECT_TRUE(moved());
    bar(5, 5, 6, 6);
    EXPECT_TRUE(moved());
    setpalette(3, 5);
    EXPECT_TRUE(moved());
    // Register 5 is in use at this point: the call before pointed colour 3 at it.
    setrgbpalette(5, 1, 2, 3);
    EXPECT_TRUE(moved());
}

TEST_F(GraphicsMode, ExitEndsTheProgramThroughTheHost) {
    EXPECT_THROW(exit(3), int);
    EXPECT_EQ(host_.ended, 3);
}

}  // namespace
}  // namespace armpanel
