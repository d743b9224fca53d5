// Calibrating a joint of a servo arm in the arm window (SDL's dummy video driver, an emulated
// controller of either protocol on the test's clock): its keys, slider and marks as on the
// simulated card, the servo's pulses on the line never faster than the calibration's slew and
// past its old range, servo.txt and arm.txt saved; leaving, the servo stays until the program
// says something new. A released servo is not taken up, and Ctrl+E still reaches the host.
#include "backends/window/arm_window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "backends/servocard/servo_card.h"
#include "geometry/joint_table.h"
#include "platform/line_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

constexpr std::int64_t kPassUs = 50'000;

ServoMap map_at(ServoProtocol p) {
    ServoMap m = default_servo_map();
    m.baud_set = true;
    m.baud = p == ServoProtocol::ssc32 ? 115200 : m.baud;
    return m;
}

// One controller, its card and the arm window over it; the program sends the middle pose.
struct ServoWindow {
    explicit ServoWindow(ServoProtocol p, const ServoMap& map) : protocol(p), emulator(make_emulator(p)), link(*emulator, [this] { return now; }),
          card(p, map, link, "/dev/ttyTEST", [this](const std::string& s) { reports += s + "\n"; }) {
        emulator->set_baud(115200);
        for (int i = 0; i < kCardAxes; ++i) emulator->power_on(i, 1500);
        if (p == ServoProtocol::maestro) static_cast<MaestroEmulator&>(*emulator).set_range(1, 500, 2500);
        std::string error;
        EXPECT_TRUE(card.start(error)) << error;
        window.emplace(card, default_joint_table(), nullptr);
        EXPECT_TRUE(window->open(WindowRect{0, 0, 0, 0})) << window->error();
    }
    explicit ServoWindow(ServoProtocol p) : ServoWindow(p, map_at(p)) {}
    // The program's passes for ms: its pose written, the feedback read, the card's tick and the
    // window's between; look() after each.
    template <typename Look>
    void passes(int ms, Look look) {
        for (const std::int64_t end = now + std::int64_t{ms} * 1000; now < end;) {
            if (before_pass) before_pass();
            for (unsigned i = 0; i < kCardAxes; ++i) card.write(kCardSegment, kCardOutputs + i, pose[i], now);
            for (unsigned i = 0; i < kCardAxes; ++i) {
                card.write(kCardSegment, kCardSelect, feedback_code(static_cast<int>(i)), now);
                card.write(kCardSegment, kCardTrigger, 0, now);
                card.read(kCardSegment, kCardFeedbackValue, now);
            }
            now += kPassUs;
            card.tick(now);
            window->tick(now, kDrawAnyTime);
            look();
        }
    }
    void passes(int ms) {
        passes(ms, [] {});
    }
    // A key typed in the arm window; true when the window kept it.
    bool key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window->sdl_window());
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        const bool kept = window->handle_event(e, now);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        window->handle_event(e, now);
        return kept;
    }
    double pulse_us(int channel) { return emulator->position_qus(channel, link.now_us()) / 4.0; }
    CalibrationMode& mode() { return *window->model().calibration(); }
    // Moves the servo as a press on the pulse's slider does, and waits until it is there,
    // keeping the fastest the line's pulse moved.
    void slide_to(double us) {
        const ArmViewModel& m = window->model();
        const Rect track = m.calibration_layout().track();
        const PulseRange r = mode().slider_range();
        const int x = track.x + static_cast<int>(std::lround((us - r.low_us) / (r.high_us - r.low_us) * (track.w - 1)));
        window->model().mouse_down(x, track.y + 2, 1, now);
        window->model().mouse_up(now);
        std::int64_t at = link.now_us();
        double last = pulse_us(1);
        passes(static_cast<int>(std::fabs(mode().target_us() - last) / kCalibrationSlewUsPerS * 1000) + 1500, [&] {
            const std::int64_t t = link.now_us();
            const double p = pulse_us(1);
            if (t > at) fastest = std::max(fastest, std::fabs(p - last) * 1e6 / static_cast<double>(t - at));
            at = t;
            last = p;
        });
    }

    ServoProtocol protocol;
    std::int64_t now = 0;
    std::uint8_t pose[kCardAxes] = {128, 128, 128, 128, 128, 128};
    std::unique_ptr<ControllerEmulator> emulator;
    EmulatorLink link;
    std::string reports;
    ServoCard card;
    std::optional<ArmWindow> window;
    double fastest = 0;
    std::function<void()> before_pass;  // a potentiometer's reading set as the servo stands
};

class ArmWindowCalibrateServo : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(ArmWindowCalibrateServo, AJointMarkedAcceptedAndSavedTheServoSlowThroughout) {
    for (ServoProtocol p : {ServoProtocol::maestro, ServoProtocol::ssc32}) {
        SCOPED_TRACE(servo_dialect(p).name);
        InScratchFolder folder{"calibrate_servo"};
        ServoWindow w(p);
        w.passes(500);
        EXPECT_TRUE(w.key(SDLK_F9, KMOD_LCTRL));
        ASSERT_TRUE(w.window->model().calibrating());
        EXPECT_TRUE(w.key(SDLK_1));
        ASSERT_EQ(w.mode().axis(), 1);
        for (int i = 0; i < 3; ++i) w.key(SDLK_RIGHT, KMOD_LSHIFT);
        w.passes(1000);
        EXPECT_NEAR(w.pulse_us(1), 1530, 1) << "from the middle of its pulses, 30 us on";
        // the joint straight at 1450 us, 90 degrees at 2150 (past servo.txt's 2000), its ends
        // at 700 and 2400 us
        const struct {
            double us;
            SDL_Keycode key;
        } marks[] = {{1450, SDLK_s}, {2150, SDLK_a}, {700, SDLK_LEFTBRACKET}, {2400, SDLK_RIGHTBRACKET}};
        double put[4];  // where the slider's pixels put it
        for (int i = 0; i < 4; ++i) {
            w.slide_to(marks[i].us);
            put[i] = w.mode().target_us();
            ASSERT_NEAR(put[i], marks[i].us, 5);
            EXPECT_NEAR(w.pulse_us(1), put[i], 1) << "the line's pulse is where the user put it";
            w.key(marks[i].key);
        }
        EXPECT_LE(w.fastest, kCalibrationSlewUsPerS + 5) << "never faster than the slew on the line";
        EXPECT_GT(w.fastest, kCalibrationSlewUsPerS - 20);
        w.key(SDLK_RETURN);
        ASSERT_TRUE(w.mode().accepted(1)) << w.window->model().calibration_note();
        w.key(SDLK_s, KMOD_LCTRL);
        EXPECT_NE(w.window->model().calibration_note().find("saved"), std::string::npos) << w.window->model().calibration_note();
        // the program's writes waited all along
        EXPECT_NEAR(w.pulse_us(1), put[3], 1);
        const std::string servo = read_line_file(kServoMapFile).text;
        EXPECT_NE(servo.find("axis 1 pulse"), std::string::npos) << servo;
        const ServoMapRead saved = read_servo_map(kServoMapFile, p);
        ASSERT_TRUE(saved.ok());
        const AxisMap& a = saved.map.axes[1];
        EXPECT_NEAR(std::min(a.low_us, a.high_us), put[2], 1);
        EXPECT_NEAR(std::max(a.low_us, a.high_us), put[3], 1);
        const JointTable table = load_joint_table(kArmFileName, stderr);
        // straight to the second angle is 90 degrees: the angle at either end of the range follows
        const double at_low = table.value(Joint::shoulder, 0), at_high = table.value(Joint::shoulder, kAxisMax);
        EXPECT_NEAR(std::fabs(at_high - at_low), (put[3] - put[2]) / (put[1] - put[0]) * 90, 1);
        // leaving: the servo stays where it was put while the program says what it said
        EXPECT_TRUE(w.key(SDLK_ESCAPE));
        ASSERT_FALSE(w.window->model().calibrating());
        w.passes(2000);
        EXPECT_NEAR(w.pulse_us(1), put[3], 1) << "left where the user put it";
        // something new for that axis: from there, at its own limit (1000 us/s)
        w.pose[1] = 100;
        w.fastest = 0;
        std::int64_t at = w.link.now_us();
        double last = w.pulse_us(1);
        w.passes(3000, [&] {
            const std::int64_t t = w.link.now_us();
            const double now_us = w.pulse_us(1);
            if (t > at) w.fastest = std::max(w.fastest, std::fabs(now_us - last) * 1e6 / static_cast<double>(t - at));
            at = t;
            last = now_us;
        });
        EXPECT_NEAR(w.pulse_us(1), pulse_for(map_at(p).axes[1], 100) / 4.0, 1);
        EXPECT_LE(w.fastest, 1000 + 5) << "no jump";
    }
}

TEST_F(ArmWindowCalibrateServo, AReleasedServoIsNotTakenUpAndCtrlEStillEngages) {
    InScratchFolder folder{"calibrate_released"};
    ServoWindow w(ServoProtocol::maestro);
    auto& maestro = static_cast<MaestroEmulator&>(*w.emulator);
    w.passes(500);
    w.key(SDLK_F9, KMOD_LCTRL);
    w.key(SDLK_2);
    ASSERT_EQ(w.mode().axis(), 2);
    maestro.set_on_error(MaestroEmulator::OnError::off);
    maestro.raise_error(MaestroEmulator::kProtocolError);
    w.passes(1500);
    ASSERT_TRUE(w.card.released(2));
    EXPECT_NE(w.mode().status().find("not held: axis 2 is released"), std::string::npos) << w.mode().status();
    w.key(SDLK_RIGHT);
    w.key(SDLK_s);
    EXPECT_FALSE(w.mode().marked(CalibrationMark::straight));
    EXPECT_NE(w.window->model().calibration_note().find("released"), std::string::npos);
    w.passes(1000);
    EXPECT_EQ(w.emulator->target_qus(2), 0) << "nothing reached it";
    w.key(SDLK_0);
    EXPECT_NE(w.window->model().calibration_note().find("axis 0 is released"), std::string::npos)
        << w.window->model().calibration_note();
    EXPECT_FALSE(w.key(SDLK_e, KMOD_LCTRL)) << "Ctrl+E goes on to the host, which engages";
}

// A potentiometer on the elbow (`feedback 2 input N`) tells where the joint stands, so the
// mode reads it at the marks: one wired against the pulse finds the joint turning the other way
// from its marks, one wired with it lets the joint be accepted. Without one (the shoulder) a
// controller's reported position is only the pulse sent, and the test move only plays.
TEST_F(ArmWindowCalibrateServo, APotentiometerFindsAJointTurningTheOtherWay) {
    const struct {
        ServoProtocol protocol;
        int input;      // where the potentiometer is wired
        int full;       // its reading at the far end
        bool reversed;  // it reads down as the pulse grows
    } cases[] = {{ServoProtocol::maestro, 10, 1023, true},
                 {ServoProtocol::ssc32, 0, 255, true},
                 {ServoProtocol::maestro, 10, 1023, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(servo_dialect(c.protocol).name) + (c.reversed ? " reversed" : " true"));
        InScratchFolder folder{"calibrate_potentiometer"};
        ServoMap map = map_at(c.protocol);
        map.axes[2].feedback = FeedbackSource::input;
        map.axes[2].feedback_input = c.input;
        ServoWindow w(c.protocol, map);
        EXPECT_TRUE(w.card.measures(2));
        EXPECT_FALSE(w.card.measures(1)) << "a reported position is the pulse sent, not where the joint is";
        w.before_pass = [&] {
            // 1000..2000 us over the whole reading, as servo.txt's defaults map it
            const double along = std::clamp((w.pulse_us(2) - 1000) / 1000, 0.0, 1.0);
            const int reading = static_cast<int>(std::lround((c.reversed ? 1 - along : along) * c.full));
            if (c.protocol == ServoProtocol::maestro)
                static_cast<MaestroEmulator&>(*w.emulator).set_input(c.input, reading);
            else
                static_cast<Ssc32Emulator&>(*w.emulator).set_input(c.input, reading);
        };
        w.passes(500);
        w.key(SDLK_F9, KMOD_LCTRL);
        w.key(SDLK_2);
        ASSERT_EQ(w.mode().axis(), 2);
        // straight at 1500 us, 90 degrees at 1700, the ends at 1100 and 1900
        const struct {
            int steps;  // of 10 us, up (down below 0)
            SDL_Keycode key;
        } marks[] = {{0, SDLK_s}, {20, SDLK_a}, {-60, SDLK_LEFTBRACKET}, {80, SDLK_RIGHTBRACKET}};
        for (const auto& m : marks) {
            for (int i = 0; i < std::abs(m.steps); ++i) w.key(m.steps > 0 ? SDLK_RIGHT : SDLK_LEFT, KMOD_LSHIFT);
            w.passes(std::abs(m.steps) * 10 * 1000 / static_cast<int>(kCalibrationSlewUsPerS) + 1000);
            w.key(m.key);
        }
        EXPECT_NEAR(w.pulse_us(2), 1900, 1);
        w.key(SDLK_RETURN);
        const std::string said = w.window->model().calibration_note() + "\n" + w.mode().status() + "\n" + w.reports;
        if (c.reversed) {
            EXPECT_FALSE(w.mode().accepted(2));
            EXPECT_NE(said.find("the elbow turns the other way from its marks"), std::string::npos) << said;
        } else {
            EXPECT_TRUE(w.mode().accepted(2)) << said;
            EXPECT_EQ(said.find("other way"), std::string::npos) << said;
        }
    }
}

}  // namespace
}  // namespace armpanel
