// Polling a row of buttons: press look, click at the release, drags, automatic repeat.
#include <vector>

#include "platform/clock.h"
#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

// Button bits as mouse_at takes them; they can be joined with |.
constexpr unsigned kLeft = 1, kRight = 2, kMiddle = 4;
constexpr int kRow = 4;

// Set stores the geometry without drawing, so a test that needs the button on the screen must call
// Show as well. One overload for each button type lets the typed tests share a fixture.
void Place(PulText& b, int x1, int y1, int x2, int y2) {
    b.Set(x1, y1, x2, y2, 1, 0, 1, "Go", 1, 1, 0, 0, 0, GreyButtons());
}

void Place(PulGraf& b, int x1, int y1, int x2, int y2) {
    Image none;
    none.a = none.l = 0;
    none.n = nullptr;
    b.Set(x1, y1, x2, y2, 1, 0, 1, 1, 0, 0, GreyButtons(), PictureMap(), none);
}

// The overloads choose the polling function by button type.
int Poll(int num, PulText* p, int modo) { return SceltaT(num, p, modo); }
int Poll(int num, PulGraf* p, int modo) { return SceltaG(num, p, modo); }

template <class Button>
class SceltaTest : public ToolkitTest {
protected:
    Button row[kRow];

    // Buttons 40 wide at x = 10, 60, 110, 160, rows 100..120, drawn released.
    void SetUp() override {
        ToolkitTest::SetUp();
        for (int i = 0; i < kRow; i++) {
            // Button 2, for instance, covers columns 110 to 150. The columns between two buttons,
            // such as 51 to 59, belong to neither.
            Place(row[i], 10 + 50 * i, 100, 50 + 50 * i, 120);
            row[i].Show();
        }
    }

    int poll(int modo = 0) { return Poll(kRow, row, modo); }

    static int centre(int i) { return 30 + 50 * i; }

    // The top-left bevel pixel shows the state drawn.
    bool drawn_pressed(int i) const { return pixel_at(11 + 50 * i, 101) == 8; }
};

using ButtonTypes = ::testing::Types<PulText, PulGraf>;
// Each test below runs once for text buttons and once for picture buttons. The members are reached
// through this-> because the base class depends on the type parameter.
TYPED_TEST_SUITE(SceltaTest, ButtonTypes);

TYPED_TEST(SceltaTest, ClickIsReportedAtTheRelease) {
    this->mouse_at(this->centre(2), 110, kLeft);
    EXPECT_EQ(this->poll(), -1);
    EXPECT_EQ(this->row[2].p, 1);
    // ni is 0 during a press that has not repeated yet and -1 once the button is up.
    EXPECT_EQ(this->row[2].ni, 0);
    EXPECT_TRUE(this->drawn_pressed(2));
    EXPECT_EQ(this->poll(), -1);  // still held
    this->mouse_at(this->centre(2), 110, 0);
    EXPECT_EQ(this->poll(), 2);
    EXPECT_EQ(this->row[2].p, 0);
    EXPECT_EQ(this->row[2].ni, -1);
    EXPECT_FALSE(this->drawn_pressed(2));
    EXPECT_EQ(this->poll(), -1);
}

TYPED_TEST(SceltaTest, EdgesCountButNotTheSpaceBetween) {
    // Button 1 covers 60..100 by 100..120 with its edges included, so both corners press it, while
    // rows 99 and 121 miss. A miss also expects -1 at the release, so pressed serves both checks.
    const struct {
        int x, y, pressed;
    } cases[] = {{60, 100, 1}, {100, 120, 1}, {55, 110, -1}, {80, 99, -1}, {80, 121, -1}};
    for (const auto& c : cases) {
        this->mouse_at(c.x, c.y, kLeft);
        EXPECT_EQ(this->poll(), -1);
        int pressed = -1;
        for (int i = 0; i < kRow; i++)
            if (this->row[i].p) pressed = i;
        EXPECT_EQ(pressed, c.pressed) << c.x << "," << c.y;
        this->mouse_at(c.x, c.y, 0);
        EXPECT_EQ(this->poll(), c.pressed);
    }
}

TYPED_TEST(SceltaTest, DraggingOffDropsThePressAndOntoAnotherPressesIt) {
    this->mouse_at(this->centre(2), 110, kLeft);
    this->poll();
    this->mouse_at(this->centre(2), 150, kLeft);  // off every button
    EXPECT_EQ(this->poll(), -1);
    EXPECT_EQ(this->row[2].p, 0);
    EXPECT_FALSE(this->drawn_pressed(2));
    // The press was dropped on leaving the button, so letting go here is no click.
    this->mouse_at(this->centre(2), 150, 0);
    EXPECT_EQ(this->poll(), -1);

    this->mouse_at(this->centre(2), 110, kLeft);
    this->poll();
    // Time moves on so that the press time of button 3 can be told from that of button 2.
    this->advance_ms(1000);
    this->mouse_at(this->centre(3), 110, kLeft);
    EXPECT_EQ(this->poll(), -1);  // releases 2 unreported, presses 3 in the same call
    EXPECT_EQ(this->row[2].p, 0);
    EXPECT_EQ(this->row[3].p, 1);
    EXPECT_EQ(this->row[3].b, clock());
    EXPECT_TRUE(this->drawn_pressed(3));
    this->mouse_at(this->centre(3), 110, 0);
    EXPECT_EQ(this->poll(), 3);
}

TYPED_TEST(SceltaTest, WithoutRepeatAHoldIsOneClick) {
    this->mouse_at(this->centre(1), 110, kLeft);
    int reports = 0;
    // Two seconds is well past the half second after which modo 1 would start repeating.
    for (int ms = 0; ms < 2000; ms += 5) {
        reports += this->poll(0) != -1;
        this->advance_ms(5);
    }
    EXPECT_EQ(reports, 0);
    this->mouse_at(this->centre(1), 110, 0);
    EXPECT_EQ(this->poll(0), 1);
}

TYPED_TEST(SceltaTest, RepeatsAfterHalfASecondThenEveryThreeHundredthsOnePerCall) {
    // Repeat n is due at 0.5 + (n - 1) * 0.03 s; the clock moves in ticks of 1/18.2 s, so
    // by tick 10 (0.549 s) two are due, by 11 four, 12 six, 13 eight, 14 (0.769 s) nine.
    const int due_by_tick[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 6, 8, 9};
    this->mouse_at(this->centre(1), 110, kLeft);
    EXPECT_EQ(this->poll(1), -1);
    const long pressed_at = this->row[1].b;
    std::vector<int> repeats(std::size(due_by_tick), 0);
    int past_the_table = 0;  // a repeat on the call that ends the loop
    for (;;) {
        const int got = this->poll(1);
        // No advance_ms comes between the poll and this reading, so a repeat is booked under the
        // tick in which it fell.
        const long held = clock() - pressed_at;
        // The poll that first reaches tick 15 is beyond the table but may itself have returned a
        // repeat; it is kept aside because ni has counted it too.
        if (held >= static_cast<long>(std::size(due_by_tick))) {
            past_the_table = got == 1;
            break;
        }
        if (got == 1) repeats[static_cast<std::size_t>(held)]++;
        else EXPECT_EQ(got, -1);
        // One millisecond a step gives some 55 calls a tick, enough to collect at one per call the
        // two repeats that can fall due in a tick.
        this->advance_ms(1);
    }
    int total = 0;
    for (std::size_t t = 0; t < std::size(due_by_tick); t++) {
        total += repeats[t];
        EXPECT_EQ(total, due_by_tick[t]) << "by tick " << t;
    }
    EXPECT_EQ(this->row[1].ni, total + past_the_table);
    this->mouse_at(this->centre(1), 110, 0);
    EXPECT_EQ(this->poll(1), 1);  // the release is the click once more
    EXPECT_EQ(this->row[1].ni, -1);
}

TYPED_TEST(SceltaTest, OverlappingButtonsPressTheLowerIndex) {
    // Column 40 now lies in both buttons, and just the lower index may react.
    Place(this->row[1], 20, 100, 80, 120);  // overlaps button 0 on columns 20..50
    this->mouse_at(40, 110, kLeft);
    this->poll();
    EXPECT_EQ(this->row[0].p, 1);
    EXPECT_EQ(this->row[1].p, 0);
    this->mouse_at(40, 110, 0);
    EXPECT_EQ(this->poll(), 0);
}

TYPED_TEST(SceltaTest, RightAndMiddleButtonsPressNothing) {
    for (unsigned button : {kRight, kMiddle, kRight | kMiddle}) {
        this->mouse_at(this->centre(2), 110, button);
        const Frame before = frame_copy();
        EXPECT_EQ(this->poll(1), -1);
        EXPECT_EQ(this->row[2].p, 0);
        EXPECT_EQ(frame_copy(), before);
        this->mouse_at(this->centre(2), 110, 0);
        EXPECT_EQ(this->poll(1), -1);
    }
}

TYPED_TEST(SceltaTest, EmptyRowReadsTheMouseAndReportsNothing) {
    this->mouse_at(this->centre(0), 110, kLeft);
    // Even with no buttons to test, the call must take exactly one mouse reading.
    const auto reads = this->mouse_reads();
    EXPECT_EQ(Poll(0, this->row, 1), -1);
    EXPECT_EQ(this->mouse_reads(), reads + 1);
    EXPECT_EQ(this->row[0].p, 0);
}

TYPED_TEST(SceltaTest, IdleCallDrawsNothing) {
    // Row 150 is below the buttons, which end at 120.
    this->mouse_at(this->centre(0), 150, 0);
    EXPECT_TRUE(this->draws_nothing([&] { EXPECT_EQ(this->poll(1), -1); }));
    this->mouse_at(this->centre(0), 110, kLeft);
    this->poll(1);
    EXPECT_TRUE(this->draws_nothing([&] { EXPECT_EQ(this->poll(1), -1); }));  // held, not yet repeating
}

}  // namespace
}  // namespace armpanel
