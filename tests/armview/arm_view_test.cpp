// The arm window's picture (golden images) and what its mouse input does.
#include "armview/arm_view_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "backends/headless/arm_shot.h"
#include "platform/font.h"
#include "tests/support/headless_fixture.h"

namespace armpanel {
namespace {

constexpr std::int64_t kMs = 1000;

// Puts the outputs on the card as the program does, at time t.
void command(SimulatedCard& card, const std::uint8_t (&axes)[kCardAxes], std::int64_t t) {
    for (unsigned i = 0; i < kCardAxes; ++i) card.write(kCardSegment, kCardOutputs + i, axes[i], t);
}

SequencePath taught_path() {
    SequencePath p;
    p.shown = true;
    p.current = 2;
    p.lines = {{128, 128, 128, 128, 128, 128}, {90, 200, 60, 128, 128, 40}, {160, 210, 40, 160, 160, 200},
               {200, 180, 90, 100, 100, 128}};
    return p;
}

TEST(ArmViewPicture, PosesGhostAndPathMatchTheirGoldenImages) {
    struct Case {
        const char* golden;
        std::uint8_t arm[kCardAxes];
        std::uint8_t outputs[kCardAxes];  // put on the card after the arm is there
        std::int64_t lag_ms;              // how long the arm then follows them
        SequenceSource path;
    };
    const Case cases[] = {
        {"arm_centre", {128, 128, 128, 128, 128, 128}, {128, 128, 128, 128, 128, 128}, 0, nullptr},
        {"arm_reach", {128, 220, 40, 190, 190, 255}, {128, 220, 40, 190, 190, 255}, 0, nullptr},
        {"arm_turned", {40, 90, 200, 60, 170, 0}, {40, 90, 200, 60, 170, 0}, 0, nullptr},
        {"arm_ghost_lags", {128, 128, 128, 128, 128, 128}, {200, 210, 60, 128, 128, 220}, 400, nullptr},
        {"arm_path", {160, 210, 40, 160, 160, 200}, {160, 210, 40, 160, 160, 200}, 0, &taught_path},
    };
    for (const Case& c : cases) {
        SimulatedCard card;
        command(card, c.arm, 0);
        card.set_arm(c.arm);
        ArmViewModel model(card, default_joint_table(), c.path);
        model.advance(0);
        command(card, c.outputs, 0);
        // the view follows every 10 ms, the card's arm moving on the time it is handed
        for (std::int64_t t = 0; t <= c.lag_ms * kMs; t += 10 * kMs) model.advance(t);
        SCOPED_TRACE(c.golden);
        expect_image_matches_golden(c.golden, canvas_image(model.draw()));
    }
}

// The caption (its light grey over the sky) in a narrow arm window is broken into lines at
// spaces, each whole inside the window; at the full width it is one line.
TEST(ArmViewPicture, TheCaptionBreaksIntoLinesInANarrowWindow) {
    constexpr std::uint32_t kCaptionGrey = rgb(200, 206, 218);
    constexpr int kTop = 6, kStep = kGlyphSize + 2;
    // caption pixels in rows [top, top + kGlyphSize) from column x0 on
    auto caption_in = [&](const Canvas& c, int top, int x0) {
        int n = 0;
        for (int y = top; y < top + kGlyphSize; ++y)
            for (int x = x0; x < c.width; ++x) n += c.pixels[static_cast<std::size_t>(y * c.width + x)] == kCaptionGrey;
        return n;
    };
    struct Case {
        int width;
        int lines;
    };
    for (const Case c : {Case{kArmWindowWidth, 1}, Case{kArmWindowMinWidth, 2}}) {
        SimulatedCard card;
        ArmViewModel model(card, default_joint_table(), nullptr);
        model.resize(c.width, kArmWindowHeight);
        model.advance(0);
        const Canvas& canvas = model.draw();
        SCOPED_TRACE(c.width);
        for (int line = 0; line < c.lines; ++line) EXPECT_GT(caption_in(canvas, kTop + line * kStep, 0), 0) << "line " << line;
        EXPECT_EQ(caption_in(canvas, kTop + c.lines * kStep, 0), 0) << "a line too many";
        for (int line = 0; line < c.lines; ++line)
            EXPECT_EQ(caption_in(canvas, kTop + line * kStep, c.width - kTop), 0) << "line " << line << " runs to the edge";
    }
}

// A redraw painted a band of rows at a time is the very picture painted whole: the arm with its
// ghost lagging (blended), its trail and the taught path, and the sliders under the view.
TEST(ArmViewPicture, ABandAtATimePaintsTheSamePicture) {
    const std::uint8_t arm[kCardAxes] = {160, 210, 40, 160, 160, 200};
    const std::uint8_t outputs[kCardAxes] = {90, 200, 60, 128, 128, 40};
    auto posed = [&](ArmViewModel& model, SimulatedCard& card) {
        command(card, arm, 0);
        card.set_arm(arm);
        model.advance(0);
        command(card, outputs, 0);
        for (std::int64_t t = 0; t <= 300 * kMs; t += 10 * kMs) {
            card.advance(t);
            model.advance(t);
        }
    };
    SimulatedCard whole_card;
    ArmViewModel whole(whole_card, default_joint_table(), &taught_path);
    posed(whole, whole_card);
    const std::vector<std::uint32_t> want = whole.draw().pixels;

    for (int band : {1, 7, 60, 333, kArmWindowHeight - kTeachPanelHeight, kArmWindowHeight}) {
        SimulatedCard card;
        ArmViewModel model(card, default_joint_table(), &taught_path);
        posed(model, card);
        model.begin_draw();
        ASSERT_EQ(model.drawn_top(), 0);
        ASSERT_EQ(model.drawn_bottom(), kArmWindowHeight);
        for (int top = 0; top < kArmWindowHeight; top += band) model.draw_rows(top, top + band);
        EXPECT_TRUE(model.pixels().pixels == want) << "bands of " << band << " rows";
        EXPECT_FALSE(model.needs_redraw()) << "bands of " << band << " rows";
    }
}

TEST(ArmViewPicture, AChangeDuringABandedRedrawShowsInTheNextOne) {
    SimulatedCard card;
    ArmViewModel model(card, default_joint_table());
    model.advance(0);
    model.draw();
    model.wheel(10, 10, 1, 0);
    model.begin_draw();
    EXPECT_EQ(model.drawn_bottom(), kArmWindowHeight - kTeachPanelHeight) << "the view alone";
    model.draw_rows(0, 100);
    model.wheel(10, 10, 1, 0);  // zoomed again half way
    model.draw_rows(100, kArmWindowHeight);
    EXPECT_TRUE(model.needs_redraw());
    SimulatedCard fresh_card;
    ArmViewModel fresh(fresh_card, default_joint_table());
    fresh.advance(0);
    fresh.wheel(10, 10, 1, 0);
    fresh.wheel(10, 10, 1, 0);
    EXPECT_TRUE(model.draw().pixels == fresh.draw().pixels) << "the next redraw shows the second zoom in every row";
}

// Where the gripper's tip is in the view's pixels.
void tip_on_screen(ArmViewModel& m, int* x, int* y) {
    const Projection p = m.view().projection(m.width(), m.height() - kTeachPanelHeight);
    const Vec3 at = p.to_screen(p.to_camera(m.view().frame().tip));
    *x = static_cast<int>(std::lround(at.x));
    *y = static_cast<int>(std::lround(at.y));
}

using Between = std::function<void()>;  // the model under test redraws here; the fresh one not

// The outputs sent at 0, then the arm followed every step until `until`, with `between` after each.
void follow(ArmViewModel& m, SimulatedCard& c, const std::uint8_t (&out)[kCardAxes], std::int64_t step,
            std::int64_t until, const Between& between) {
    command(c, out, 0);
    for (std::int64_t t = step; t <= until; t += step) {
        c.advance(t);
        m.advance(t);
        between();
    }
}

// The view keeps its sky, floor and grid between redraws and repaints only where the last
// picture or the new one covers them, and the panel only the sliders that moved: what a redraw
// shows after a change, or after each of a run of changes, is still the picture a fresh view
// draws in that state, whole or a band at a time.
TEST(ArmViewPicture, ARedrawOverTheKeptBackgroundIsThePictureDrawnFresh) {
    struct Change {
        const char* name;
        void (*make)(ArmViewModel& model, SimulatedCard& card, const Between& between);
    };
    const Change changes[] = {
        {"the arm moved", [](ArmViewModel& m, SimulatedCard& c, const Between&) {
             const std::uint8_t moved[kCardAxes] = {40, 90, 200, 60, 170, 0};
             c.set_arm(moved);
             m.advance(0);
         }},
        {"the arm turned step by step, its ghost ahead, leaving its trail",
         [](ArmViewModel& m, SimulatedCard& c, const Between& between) {
             const std::uint8_t out[kCardAxes] = {230, 170, 90, 150, 110, 255};
             follow(m, c, out, 40 * kMs, 1200 * kMs, between);
         }},
        {"the trail faded after the arm stopped", [](ArmViewModel& m, SimulatedCard& c, const Between& between) {
             const std::uint8_t out[kCardAxes] = {20, 128, 128, 128, 128, 128};
             follow(m, c, out, 100 * kMs, 5000 * kMs, between);
         }},
        {"the view turned", [](ArmViewModel& m, SimulatedCard&, const Between& between) {
             m.mouse_down(300, 200, 1, 0);
             m.mouse_move(340, 180, 0);
             between();
             m.mouse_move(200, 220, 0);
             m.mouse_up(0);
         }},
        {"the window grew", [](ArmViewModel& m, SimulatedCard&, const Between& between) {
             m.resize(kArmWindowWidth + 100, kArmWindowHeight + 40);
             between();
             m.resize(kArmWindowWidth + 30, kArmWindowHeight);
         }},
        {"the space axes came up", [](ArmViewModel& m, SimulatedCard&, const Between& between) {
             m.view().show_space_axes(true);
             between();
             m.view().show_space_axes(false);
         }},
        {"the tip was marked, dragged and let go", [](ArmViewModel& m, SimulatedCard& c, const Between& between) {
             int x = 0, y = 0;
             tip_on_screen(m, &x, &y);
             m.mouse_move(x, y, 0);  // marked, with its caption
             between();
             m.mouse_down(x, y, 1, 0);
             for (int step = 1; step <= 6; ++step) {
                 m.mouse_move(x + 9 * step, y + 4 * step, step * 20 * kMs);
                 std::uint8_t axes[kCardAxes];
                 for (int i = 0; i < kCardAxes; ++i) axes[i] = c.simulator(i);
                 c.set_arm(axes);  // the arm where the drag put the channels
                 m.advance(step * 20 * kMs);
                 between();
             }
             m.mouse_up(200 * kMs);
             m.mouse_move(20, 300, 200 * kMs);  // away: unmarked
         }},
        {"a slider was dragged and the channels centred", [](ArmViewModel& m, SimulatedCard&, const Between& between) {
             const TeachPanelLayout panel{m.height() - kTeachPanelHeight, m.width()};
             const Rect t = panel.track(2);
             m.mouse_down(t.x + 5, t.y + 4, 1, 0);
             for (int x = t.x + 5; x < t.x + t.w; x += 37) {
                 m.mouse_move(x, t.y + 30, 0);  // off its row: still followed
                 between();
             }
             m.mouse_up(0);
             between();
             m.wheel(panel.row(5).x + 2, panel.row(5).y + 2, 4, 0);
             between();
             const Rect centre = panel.centre_button();
             m.mouse_down(centre.x + 2, centre.y + 2, 1, 0);
             between();
             m.mouse_up(0);
         }},
    };
    for (const Change& change : changes) {
        for (int band : {kArmWindowHeight * 2, 50}) {
            SimulatedCard card;
            ArmViewModel model(card, default_joint_table());
            model.advance(0);
            model.draw();  // the background is kept from here
            int outside = 0;  // pixels a band changed outside the rectangle it says it changed
            const Between redraw = [&] {
                model.begin_draw();
                for (int top = 0; top < model.height(); top += band) {
                    const std::vector<std::uint32_t> before = model.pixels().pixels;
                    model.draw_rows(top, top + band);
                    const ArmViewModel::ChangedRects sent = model.changed_rects(top, top + band);
                    const auto in = [](const Rect& r, int x, int y) { return r.w > 0 && r.h > 0 && r.contains(x, y); };
                    const Canvas& now = model.pixels();
                    for (int y = 0; y < now.height; ++y)
                        for (int x = 0; x < now.width; ++x)
                            if (before[static_cast<std::size_t>(y * now.width + x)] != now.at(x, y) && !in(sent.view, x, y) &&
                                !in(sent.panel, x, y))
                                ++outside;
                }
            };
            change.make(model, card, redraw);
            redraw();

            SimulatedCard fresh_card;
            ArmViewModel fresh(fresh_card, default_joint_table());
            fresh.advance(0);
            change.make(fresh, fresh_card, [] {});  // the same steps, without the redraws
            EXPECT_TRUE(model.pixels().pixels == fresh.draw().pixels) << change.name << ", bands of " << band;
            EXPECT_EQ(outside, 0) << change.name << ", bands of " << band << ": changed but not sent";
        }
    }
}

class ArmViewInput : public ::testing::Test {
protected:
    SimulatedCard card;
    ArmViewModel model{card, default_joint_table()};
    TeachPanelLayout panel{kArmWindowHeight - kTeachPanelHeight, kArmWindowWidth};

    int mid_y(int channel) const { return panel.track(channel).y + kSliderHeight / 2; }
    int track_end(int channel) const { return panel.track(channel).x + panel.track(channel).w - 1; }
};

TEST_F(ArmViewInput, SlidersFollowPressDragAndWheelAndCentreCentres) {
    model.mouse_down(panel.track(1).x, mid_y(1), 1, 0);
    EXPECT_EQ(card.simulator(1), 0) << "pressed at the left end";
    model.mouse_move(track_end(1), mid_y(1) + 40, 0);  // dragging leaves the row: still followed
    EXPECT_EQ(card.simulator(1), 255);
    model.mouse_up(0);
    model.mouse_move(panel.track(1).x, mid_y(1), 0);  // released: no longer followed
    EXPECT_EQ(card.simulator(1), 255);

    model.wheel(panel.row(4).x + 2, mid_y(4), 3, 0);  // over the label
    model.wheel(track_end(4), mid_y(4), -1, 0);
    EXPECT_EQ(card.simulator(4), 130);

    const Rect centre = panel.centre_button();
    model.mouse_down(centre.x + 2, centre.y + 2, 1, 0);
    model.mouse_up(0);
    for (int i = 0; i < kCardAxes; ++i) EXPECT_EQ(card.simulator(i), 128) << i;
}

TEST_F(ArmViewInput, DragOrbitsWheelZoomsAndDoubleClickResets) {
    const Camera start = model.view().camera();
    model.mouse_down(300, 200, 1, 0);
    model.mouse_move(340, 180, 0);
    model.mouse_up(0);
    EXPECT_DOUBLE_EQ(model.view().camera().azimuth_deg, start.azimuth_deg - 40 * kOrbitDegPerPixel);
    EXPECT_DOUBLE_EQ(model.view().camera().elevation_deg, start.elevation_deg - 20 * kOrbitDegPerPixel);
    model.wheel(300, 200, 2, 0);
    EXPECT_NEAR(model.view().camera().distance_mm, start.distance_mm * kZoomStep * kZoomStep, 1e-9);
    model.wheel(300, 200, 1000, 0);
    EXPECT_EQ(model.view().camera().distance_mm, kMinDistanceMm);
    model.mouse_down(10, 10, 2, 0);
    model.mouse_up(0);
    EXPECT_EQ(model.view().camera().distance_mm, start.distance_mm);
    EXPECT_EQ(model.view().camera().azimuth_deg, start.azimuth_deg);
    for (int i = 0; i < kCardAxes; ++i) EXPECT_EQ(card.simulator(i), 128) << "the view's input sets no channel";
}

TEST_F(ArmViewInput, RedrawsOnlyWhenTheArmTheViewOrTheSlidersMove) {
    model.advance(0);
    model.draw();
    model.advance(100 * kMs);
    EXPECT_FALSE(model.needs_redraw()) << "still";

    // Each move as the card gives it at 100 units/s (arriving at 820 ms); the trail's drawn
    // stretches go 3 s after they were sampled, then all is still for good. The base alone turns
    // an upright arm about its own axis: its tip stays where it was, and draws no trail at all.
    struct Case {
        const char* name;
        std::uint8_t out[kCardAxes];
        std::int64_t last_redraw_after, last_redraw_before;
    };
    const Case cases[] = {
        {"shoulder", {128, 200, 128, 128, 128, 128}, 3000 * kMs, 4000 * kMs},
        {"base of an upright arm", {200, 128, 128, 128, 128, 128}, 700 * kMs, 900 * kMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t start = c.out[0] == 128 ? 0 : 20'000 * kMs;
        const std::uint8_t back[kCardAxes] = {128, 128, 128, 128, 128, 128};
        if (start > 0) {
            command(card, back, start - 10'000 * kMs);  // upright again, and long still
            for (std::int64_t t = start - 10'000 * kMs; t <= start + 100 * kMs; t += 10 * kMs) {
                card.advance(t);
                model.advance(t);
                if (model.needs_redraw()) model.draw();
            }
        }
        command(card, c.out, start + 100 * kMs);
        card.advance(start + 150 * kMs);
        model.advance(start + 150 * kMs);
        EXPECT_TRUE(model.needs_redraw()) << "the arm moved";
        model.draw();
        std::int64_t last_redraw = 0;
        for (std::int64_t t = start + 160 * kMs; t < start + 9000 * kMs; t += 10 * kMs) {
            card.advance(t);
            model.advance(t);
            if (model.needs_redraw()) {
                last_redraw = t - start;
                model.draw();
            }
        }
        EXPECT_GT(last_redraw, c.last_redraw_after);
        EXPECT_LT(last_redraw, c.last_redraw_before);
    }

    model.wheel(10, 10, 1, 0);
    EXPECT_TRUE(model.needs_redraw()) << "zoomed";
    model.draw();
    model.wheel(track_end(0), mid_y(0), 1, 0);
    EXPECT_TRUE(model.needs_redraw()) << "slider nudged";
    model.draw();
    EXPECT_FALSE(model.needs_redraw());
}

}  // namespace
}  // namespace armpanel
