// Dragging the gripper's tip in the arm view: the teaching device's channels take the joints
// for the point the pointer leads it to, in the plane facing the viewer or, with Shift, toward
// and away from the viewer; a drag elsewhere still turns the view.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "armview/arm_view_model.h"

namespace armpanel {
namespace {

// Drives an ArmViewModel on a simulated card with pointer, wheel and Shift input and checks the
// tip goal, the card's channels and the view's marks that result. The fixture puts the arm and the
// simulator in one reachable pose and finds the tip's pixel, so the tests aim the pointer relative
// to tip_x and tip_y. A drag is mouse_down on the tip, then mouse_move calls, then mouse_up;
// expected positions come from pixel travel times mm_per_px along the projection's axes. This
// height is the window less the slider panel, which starts right below the view.
constexpr int kViewHeight = kArmWindowHeight - kTeachPanelHeight;

// The model is built on the card and the projection is taken from the model, so the members must
// stay declared in this order.
class TipDrag : public ::testing::Test {
protected:
    SimulatedCard card;
    ArmViewModel model{card, default_joint_table()};
    int tip_x = 0, tip_y = 0;
    double mm_per_px = 0;
    // Taken once, from the starting camera: pixels worked out with it no longer match the picture
    // after a test turns or zooms the view.
    Projection projection = model.view().projection(kArmWindowWidth, kViewHeight);

    // The arm and the teaching device at a pose within reach, the tip's picture found.
    void SetUp() override {
        const TipSolution s = solve_tip({{200, 40, 150}, -30}, default_joint_table());
        ASSERT_TRUE(s.ok());
        std::uint8_t axes[kCardAxes];
        // Channels are whole numbers, so the pose only comes close to the point solved for; the
        // tests therefore read their starting goal from the model.
        for (int i = 0; i < kCardAxes; ++i) axes[i] = static_cast<std::uint8_t>(std::lround(s.axes[i]));
        card.set_arm(axes);
        card.set_simulator(axes);
        // The view takes up the new pose here, so this has to come before the tip is looked up in
        // its frame.
        model.advance(0);
        const Vec3 cam = projection.to_camera(model.view().frame().tip);
        const Vec3 at = projection.to_screen(cam);
        tip_x = static_cast<int>(std::lround(at.x));
        tip_y = static_cast<int>(std::lround(at.y));
        // Millimetres covered by one pixel at the tip's depth: at depth 1000 with focal length 500
        // it would be 2. A move in the plane facing the viewer keeps that depth, so the scale
        // holds for the whole drag.
        mm_per_px = cam.z / projection.focal();
    }
    std::array<int, kCardAxes> channels() const {
        std::array<int, kCardAxes> v{};
        for (int i = 0; i < kCardAxes; ++i) v[static_cast<std::size_t>(i)] = card.simulator(i);
        return v;
    }
};

TEST_F(TipDrag, TheTipIsMarkedWhileThePointerIsOverIt) {
    // Drawing first settles any pending redraw, so the check after the next move sees only what
    // that move asks for.
    model.draw();
    model.mouse_move(tip_x + kTipGrabPx + 5, tip_y, 0);
    EXPECT_FALSE(model.view().tip_mark().marked);
    EXPECT_FALSE(model.needs_redraw());
    EXPECT_FALSE(model.view().space_axes_shown());
    // 4 across and 3 up is 5 pixels from the tip.
    model.mouse_move(tip_x + 4, tip_y - 3, 0);
    EXPECT_TRUE(model.view().tip_mark().marked);
    EXPECT_TRUE(model.view().space_axes_shown()) << "x, y and z are drawn from the base";
    EXPECT_TRUE(model.needs_redraw()) << "the mark is drawn";
    model.draw();
    model.mouse_move(tip_x + 40, tip_y, 0);
    EXPECT_FALSE(model.view().tip_mark().marked);
    EXPECT_FALSE(model.view().space_axes_shown());
}

TEST_F(TipDrag, ADragMovesTheTipInThePlaneFacingTheViewerAndTheChannelsFollow) {
    const TipGoal start = model.teach().tip();
    // The grab is 3 and 2 pixels off the tip, yet the expected point counts only the travel after
    // it: the tip must not jump to the pointer when seized.
    model.mouse_down(tip_x + 3, tip_y + 2, 1, 0);
    model.mouse_move(tip_x + 3 + 20, tip_y + 2 - 10, 0);
    // Screen y grows downward, so the pointer's -10 becomes +10 along up.
    const Vec3 expected = start.tip + projection.right() * (20 * mm_per_px) + projection.up() * (10 * mm_per_px);
    const TipGoal now = model.teach().tip();
    EXPECT_LT(length(now.tip - expected), 0.01);
    EXPECT_NEAR(now.pitch_deg, start.pitch_deg, 1e-6) << "the pitch is held";
    EXPECT_NEAR(now.turn, start.turn, 1e-6);
    // the card has the channels rounded, and the sliders show them
    const TipSolution s = solve_tip(now, default_joint_table());
    for (int i = 0; i < kCardAxes; ++i) EXPECT_EQ(card.simulator(i), std::lround(s.axes[i])) << i;
    EXPECT_TRUE(model.view().tip_mark().target.has_value());
    const auto taught = channels();
    model.mouse_up(0);
    model.mouse_move(tip_x + 200, tip_y + 100, 0);
    EXPECT_EQ(channels(), taught) << "released, the channels stay";
}

TEST_F(TipDrag, WithShiftTheTipMovesTowardOrAwayFromTheViewerAtItsHeight) {
    const TipGoal start = model.teach().tip();
    model.set_shift(true);
    model.mouse_down(tip_x, tip_y, 1, 0);
    model.mouse_move(tip_x + 30, tip_y - 15, 0);  // up: away; across does nothing
    // The viewing direction is flattened to the horizontal and scaled back to length 1, so 15
    // pixels give a full 15 * mm_per_px along the ground. This needs a camera that doesn't look
    // straight down.
    const Vec3 away = normalized({projection.ahead().x, projection.ahead().y, 0});
    const TipGoal now = model.teach().tip();
    EXPECT_LT(length(now.tip - (start.tip + away * (15 * mm_per_px))), 0.01);
    EXPECT_NEAR(now.tip.z, start.tip.z, 1e-6);
}

TEST_F(TipDrag, UnderTheSlidersTheTipsPlaceShowsWhileItIsDraggedAndTheGamepadsMode) {
    const TeachPanelLayout panel{kViewHeight, kArmWindowWidth};
    // The compared strip is 8 pixel rows, beginning 2 below the last slider.
    const int status_y = panel.row(kTeachChannels - 1).y + kSliderHeight + 2;
    auto status_row = [&] {
        const Canvas& c = model.draw();
        return std::vector<std::uint32_t>(c.pixels.begin() + status_y * c.width,
                                          c.pixels.begin() + (status_y + 8) * c.width);
    };
    const auto idle = status_row();
    model.mouse_down(tip_x, tip_y, 1, 0);
    model.mouse_move(tip_x + 5, tip_y, 0);
    const auto dragged = status_row();
    EXPECT_NE(dragged, idle) << "the tip's place is shown";
    model.mouse_move(tip_x + 15, tip_y, 0);
    EXPECT_NE(status_row(), dragged) << "and follows the tip";
    model.mouse_up(0);
    EXPECT_EQ(status_row(), idle);
    model.set_pad_connected(true);
    const auto joints = status_row();
    EXPECT_NE(joints, idle);
    model.teach().set_pad_button(PadButton::back, true, 0);
    EXPECT_NE(status_row(), joints) << "space mode";
}

TEST_F(TipDrag, PastTheReachTheTipStopsAtItsEdgeAndSaysWhy) {
    model.mouse_down(tip_x, tip_y, 1, 0);
    auto last = channels();
    // out to the right, far beyond the reach, a few pixels at a time
    for (int dx = 4; dx <= 800; dx += 4) {
        model.mouse_move(tip_x + dx, tip_y, 0);
        const auto now = channels();
        // A jump of more than 12 channel units for 4 pixels would mean the arm had snapped to a
        // distant pose near the edge of its reach.
        for (std::size_t i = 0; i < now.size(); ++i) ASSERT_LE(std::abs(now[i] - last[i]), 12) << "at " << dx;
        last = now;
    }
    EXPECT_TRUE(solve_tip(model.teach().tip(), default_joint_table()).ok());
    // rfind from position 0 matches only at the start, so this tests the prefix and leaves the
    // reason after it open.
    EXPECT_EQ(model.view().tip_mark().note.rfind("out of reach: ", 0), 0u) << model.view().tip_mark().note;
    // coming back the way it went, the tip follows again from where the pointer is
    model.mouse_move(tip_x, tip_y, 0);
    model.mouse_up(0);
    EXPECT_EQ(model.view().tip_mark().note, "");
}

TEST_F(TipDrag, WhereThePitchCannotBeKeptTheDragLetsItGoAndSaysSo) {
    const TipGoal start = model.teach().tip();
    // held, the way up stops where the pitch no longer reaches
    TipGoal up = start, held_stop;
    up.tip = start.tip + projection.up() * 300.0;
    ASSERT_TRUE(reach_toward(start, up, default_joint_table(), held_stop, Pitch::held).ok());
    // Halving, rounding up and doubling makes dy even, so the loop in steps of 2 ends exactly on
    // it. A stop 61 mm away at 2 mm per pixel is 30.5 pixels, giving 32, and the extra 20 carries
    // the pointer past it to 52.
    const int dy = 2 * static_cast<int>(std::ceil(length(held_stop.tip - start.tip) / mm_per_px / 2)) + 20;
    model.mouse_down(tip_x, tip_y, 1, 0);
    auto last = channels();
    for (int y = 2; y <= dy; y += 2) {
        model.mouse_move(tip_x, tip_y - y, 0);
        const auto now = channels();
        for (std::size_t i = 0; i < now.size(); ++i) ASSERT_LE(std::abs(now[i] - last[i]), 12) << "at " << y;
        last = now;
    }
    const TipGoal now = model.teach().tip();
    EXPECT_LT(length(now.tip - (start.tip + projection.up() * (dy * mm_per_px))), 0.01) << "the tip follows";
    EXPECT_GT(now.tip.z, held_stop.tip.z + 10);
    EXPECT_GT(std::fabs(now.pitch_deg - start.pitch_deg), 1);
    char note[96];
    std::snprintf(note, sizeof note, "pitch %.1f cannot be kept here: %.1f taken", start.pitch_deg, now.pitch_deg);
    EXPECT_EQ(model.view().tip_mark().note, note);
    model.mouse_up(0);
    EXPECT_EQ(model.view().tip_mark().note, "");
    // Compared exactly: release must not work the pitch out afresh from the rounded channels.
    EXPECT_EQ(model.teach().tip().pitch_deg, now.pitch_deg) << "released, the pitch taken stays";
}

TEST_F(TipDrag, TheWheelOverTheTipTiltsTheGripperAndElsewhereZooms) {
    const TipGoal start = model.teach().tip();
    const double distance = model.view().camera().distance_mm;
    model.wheel(tip_x + 2, tip_y, 2, 0);
    EXPECT_NEAR(model.teach().tip().pitch_deg, start.pitch_deg + 2 * kWheelPitchDeg, 1e-6);
    EXPECT_LT(length(model.teach().tip().tip - start.tip), 1e-6) << "the tip stays where it is";
    EXPECT_EQ(model.view().camera().distance_mm, distance);
    // 60 across and 60 down is about 85 pixels from the tip, outside its grab range.
    model.wheel(tip_x + 60, tip_y + 60, 1, 0);
    EXPECT_LT(model.view().camera().distance_mm, distance);
}

TEST_F(TipDrag, ADragAwayFromTheTipStillTurnsTheView) {
    const auto taught = channels();
    const Camera before = model.view().camera();
    model.mouse_down(tip_x + 60, tip_y + 60, 1, 0);
    model.mouse_move(tip_x + 100, tip_y + 60, 0);
    model.mouse_up(0);
    EXPECT_NE(model.view().camera().azimuth_deg, before.azimuth_deg);
    EXPECT_EQ(channels(), taught);
}

TEST_F(TipDrag, FromTheArmStraightUpTheFirstPointWithinReachIsTaken) {
    model.teach().centre(0);
    const std::uint8_t centre[kCardAxes] = {128, 128, 128, 128, 128, 128};
    card.set_arm(centre);
    model.advance(0);
    // The fixture's tip_x and tip_y belong to the earlier pose, so the tip is found again.
    const Vec3 at = projection.to_screen(projection.to_camera(model.view().frame().tip));
    const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
    model.mouse_down(x, y, 1, 0);
    // down the picture a step at a time until the arm takes up the point
    int moved_at = -1;
    for (int dy = 2; dy <= 300 && moved_at < 0; dy += 2) {
        // The path slants slightly, by whole pixels: dy 2 gives 0 across, dy 8 gives 2.
        model.mouse_move(x + dy / 4, y + dy, 0);
        // Either joint leaving its centre value ends the loop; moved_at stays -1 if neither does
        // within 300 pixels.
        if (card.simulator(1) != 128 || card.simulator(2) != 128) moved_at = dy;
    }
    ASSERT_GT(moved_at, 0) << "the arm never left the straight-up pose";
    EXPECT_TRUE(solve_tip(model.teach().tip(), default_joint_table()).ok());
}

}  // namespace
}  // namespace armpanel
