// The arm window on a servo controller (an emulated one behind an in-process link, SDL's dummy
// video driver): it opens, its solid arm stands where the controller reports the servos, its
// ghost where the targets are, and no slider teaches.
#include "backends/window/arm_window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/kinematics.h"
#include "backends/servocard/servo_card.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

constexpr std::int64_t kMs = 1000;

class ArmWindowServo : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        for (int i = 0; i < kCardAxes; ++i) emulator_.power_on(i, 1500);  // driven from the start: no first jump
        ASSERT_TRUE(card_.start(error)) << error;
        window_ = std::make_unique<ArmWindow>(card_, default_joint_table(), nullptr);
        ASSERT_TRUE(window_->open(WindowRect{0, 0, 0, 0})) << window_->error();
    }
    void TearDown() override {
        window_.reset();
        SDL_Quit();
    }
    // One exchange as the program makes it: the outputs, then each axis's feedback read back.
    void exchange(const std::uint8_t (&outputs)[kCardAxes]) {
        for (unsigned i = 0; i < kCardAxes; ++i) card_.write(kCardSegment, kCardOutputs + i, outputs[i], now_);
        for (unsigned i = 0; i < kCardAxes; ++i) {
            card_.write(kCardSegment, kCardSelect, feedback_code(static_cast<int>(i)), now_);
            card_.write(kCardSegment, kCardTrigger, 0, now_);
            reported_[i] = card_.read(kCardSegment, kCardFeedbackValue, now_);
        }
    }
    double tip_gap(const Vec3& a, const Vec3& b) const {
        const Vec3 d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }

    std::int64_t now_ = 0;
    Ssc32Emulator emulator_;
    EmulatorLink link_{emulator_, [this] { return now_; }};
    static ServoMap slow_map() {
        ServoMap map = default_servo_map();
        map.move_ms = 800;  // each move takes its time: the controller reports the servos on their way
        return map;
    }
    ServoCard card_{ServoProtocol::ssc32, slow_map(), link_, "/dev/ttyTEST", [](const std::string&) {}};
    std::unique_ptr<ArmWindow> window_;
    std::uint8_t reported_[kCardAxes] = {};
};

TEST_F(ArmWindowServo, TheSolidArmFollowsTheReportedPositionsAndTheGhostTheTargets) {
    ASSERT_NE(window_->sdl_window(), nullptr);
    EXPECT_FALSE(window_->model().teaches()) << "the sliders teach only the simulated card";
    const std::uint8_t target[kCardAxes] = {200, 60, 190, 128, 128, 250};
    std::uint64_t redraws = window_->redraws();
    double last_gap = 1e9;
    for (int step = 1; step <= 4; ++step) {
        now_ = step * 150 * kMs;
        exchange(target);
        window_->tick(now_, kDrawAnyTime);
        // the view's arm is the pose the controller reported, not the one sent
        double seen[kAxes];
        for (int i = 0; i < kAxes; ++i) seen[i] = reported_[i];
        const ArmFrame want = arm_frame(seen, default_joint_table());
        EXPECT_LT(tip_gap(window_->model().view().frame().tip, want.tip), 1e-9) << "step " << step;
        double sent[kAxes];
        for (int i = 0; i < kAxes; ++i) sent[i] = target[i];
        const double gap = tip_gap(want.tip, arm_frame(sent, default_joint_table()).tip);
        EXPECT_LT(gap, last_gap) << "the reported arm nears the targets, step " << step;
        last_gap = gap;
        EXPECT_GT(window_->redraws(), redraws) << "the window shows each new report, step " << step;
        redraws = window_->redraws();
    }
    EXPECT_GT(last_gap, 1.0) << "still on its way: the ghost stands apart";
}

TEST_F(ArmWindowServo, ThePanelSaysWhereTheTeachingDeviceIsReadFrom) {
    window_->tick(0, kDrawAnyTime);
    const Canvas& c = window_->model().pixels();
    // a press where slider 0's track is on the simulated card moves nothing
    const std::uint8_t before = card_.read(kCardSegment, kCardSimulatorValue, 0);
    window_->model().mouse_down(300, c.height - kTeachPanelHeight + 18, 1, 0);
    window_->model().mouse_up(0);
    EXPECT_EQ(card_.read(kCardSegment, kCardSimulatorValue, 0), before);
    // the line is drawn in the panel's label colour along the second slider row, and no knob
    const int top = c.height - kTeachPanelHeight;
    int knob = 0, text = 0;
    for (int y = top; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            knob += c.at(x, y) == rgb(214, 218, 226);  // a knob's face
            text += y >= top + 10 + kSliderPitch && y < top + 10 + kSliderPitch + 8 && c.at(x, y) == rgb(210, 214, 224);
        }
    EXPECT_EQ(knob, 0) << "no slider knob drawn";
    EXPECT_GT(text, 200) << "the line naming the controller's inputs";
}

}  // namespace
}  // namespace armpanel
