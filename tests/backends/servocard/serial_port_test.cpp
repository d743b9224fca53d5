// The serial port on a pseudo-terminal whose other end an emulated controller serves: the bytes
// reach it and its answers come back through the card, the port is held exclusively, and a
// controller that stops answering or whose port goes away is met as it should be. The card runs
// on the test's clock; only the waits for answers are real, and long (a missing answer costs it).
#include "backends/servocard/serial_port.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "arm/pos.h"
#include "backends/servocard/servo_card.h"
#include "backends/servocard/servo_controller.h"
#include "backends/servocard/servo_map.h"
#include "platform/card.h"
#include "tests/backends/servocard/servo_rig.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/manual_host.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

constexpr int kPtyAnswerMs = 200;  // far beyond what a thread needs to answer, even under sanitizers

// Waits (really) until cond holds or 2 s have passed.
template <class Cond>
bool eventually(Cond cond) {
    for (int i = 0; i < 2000 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return cond();
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { set_host(&host_); }
    void TearDown() override {
        set_card(nullptr);
        set_host(nullptr);
    }
    ServoMap map() const {
        ServoMap m = default_servo_map();
        m.answer_ms = kPtyAnswerMs;
        m.baud_set = true;  // the pseudo-terminal takes any rate
        for (AxisMap& a : m.axes) a.speed_us_per_s = 0;  // at once: this is about the bytes
        return m;
    }
    ManualHost host_;
};

TEST_F(SerialPortTest, BothProtocolsReachTheControllerAndBringItsAnswersBack) {
    MaestroEmulator maestro;
    Ssc32Emulator ssc32;
    struct Case {
        ServoProtocol p;
        ControllerEmulator& emulator;
    };
    for (const Case& c : {Case{ServoProtocol::maestro, maestro}, Case{ServoProtocol::ssc32, ssc32}}) {
        for (int a = 0; a < kAxes; ++a) c.emulator.power_on(a, 1500);  // driven from the start: no jump
        PtyController pty(c.emulator);
        ASSERT_TRUE(pty.ok());
        SerialPort port(pty.device(), 115200);
        std::vector<std::string> reports;
        ServoCard card(c.p, map(), port, pty.device(), [&](const std::string& s) { reports.push_back(s); });
        std::string error;
        ASSERT_TRUE(card.start(error)) << error;
        set_card(&card);
        const pos sent{{0, 51, 102, 153, 204, 255}, 0};
        pos(sent).Send();
        ASSERT_TRUE(eventually([&] { return c.emulator.target_qus(5) == 8000; }));
        for (int a = 0; a < kAxes; ++a)
            EXPECT_NEAR(c.emulator.target_qus(a), pulse_for(map().axes[a], sent.a[a]), c.p == ServoProtocol::ssc32 ? 2 : 0) << a;
        pos ret{};
        ret.Feedback();
        for (int a = 0; a < kAxes; ++a) EXPECT_NEAR(ret.a[a], sent.a[a], reading_slack(c.p)) << a;
        EXPECT_TRUE(reports.empty()) << reports[0];
        EXPECT_TRUE(card.answering());
        set_card(nullptr);
    }
}

TEST_F(SerialPortTest, OpensOnlySerialPortsAndOnlyOnce) {
    MaestroEmulator m;
    PtyController pty(m);
    ASSERT_TRUE(pty.ok());
    SerialPort first(pty.device(), 9600);
    SerialPort second(pty.device(), 115200);
    std::string error;
    ASSERT_TRUE(first.open(error)) << error;
    EXPECT_FALSE(second.open(error));
    EXPECT_EQ(error, pty.device() + ": in use by another program");
    first.close();
    EXPECT_TRUE(second.open(error)) << error;

    struct Case {
        const char* device;
        const char* error;
    };
    for (Case c : {Case{"/nonexistent/ttyACM0", "cannot open /nonexistent/ttyACM0: No such file or directory"},
                   Case{"/dev/null", "/dev/null: not a serial port"}}) {
        SerialPort port(c.device, 115200);
        EXPECT_FALSE(port.open(error)) << c.device;
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(port.is_open());
    }
}

TEST_F(SerialPortTest, AControllerThatStopsAnsweringIsHeldAndTakenBackOnTheRetry) {
    Ssc32Emulator emulator;
    for (int a = 0; a < kAxes; ++a) emulator.power_on(a, 1500);
    PtyController pty(emulator);
    ASSERT_TRUE(pty.ok());
    SerialPort port(pty.device(), 115200);
    std::vector<std::string> reports;
    ServoCard card(ServoProtocol::ssc32, map(), port, pty.device(), [&](const std::string& s) { reports.push_back(s); });
    std::string error;
    ASSERT_TRUE(card.start(error)) << error;
    set_card(&card);
    pos{{60, 60, 60, 60, 60, 60}, 0}.Send();
    pos ret{};
    ret.Feedback();
    const pos held = ret;

    emulator.set_answering(false);
    for (int pass = 0; pass < kMissesToLose; ++pass) ret.Feedback();  // one exchange a pass
    EXPECT_FALSE(card.answering());
    for (int a = 0; a < kAxes; ++a) EXPECT_EQ(ret.a[a], held.a[a]) << a;
    ASSERT_EQ(reports.size(), 1u);
    host_.now += kReopenPeriodUs;  // a try while it still does not answer
    ret.Feedback();
    EXPECT_FALSE(card.answering());

    emulator.set_answering(true);
    host_.now += kReopenPeriodUs;
    pos{{200, 200, 200, 200, 200, 200}, 0}.Send();
    EXPECT_TRUE(card.answering());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], "the servo controller on " + pty.device() + " answers again");
    ASSERT_TRUE(eventually([&] { return std::abs(emulator.target_qus(5) - pulse_for(map().axes[5], 200)) <= 2; }));
}

TEST_F(SerialPortTest, APortThatGoesAwayIsLostAtOnce) {
    MaestroEmulator m;
    auto pty = std::make_unique<PtyController>(m);
    ASSERT_TRUE(pty->ok());
    const std::string device = pty->device();
    SerialPort port(device, 115200);
    std::string error;
    ASSERT_TRUE(port.open(error)) << error;
    pty.reset();  // the controller's end closes, as when its cable is pulled
    std::uint8_t buffer[2];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.receive(buffer, 2, 10'000), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // not the whole 10 s
    const std::uint8_t query[2] = {0x90, 0};
    EXPECT_FALSE(port.send(query, 2));
    EXPECT_FALSE(port.open(error));
}

TEST_F(SerialPortTest, TheControllerStartsOnlyWithAReadableMapAndAnOpenPort) {
    MaestroEmulator m;
    PtyController pty(m);
    ASSERT_TRUE(pty.ok());
    const std::string path = temp_path("servo-start.txt");
    struct Case {
        const char* file;  // nullptr: no mapping file
        std::string port;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {nullptr, pty.device(), {}},
        {"baud 38400\naxis 5 channel 23\n", pty.device(), {}},
        {"baud 38400\naxis 5 chanel 23\nteach 0 input 24\n", pty.device(),
         {path + ":2: " + servo_setting_usage(*find_servo_setting("axis"), ServoProtocol::maestro),
          path + ":3: " + servo_setting_usage(*find_servo_setting("teach"), ServoProtocol::maestro)}},
        {nullptr, "/nonexistent/ttyACM0", {"cannot open /nonexistent/ttyACM0: No such file or directory"}},
    };
    for (const Case& c : cases) {
        std::remove(path.c_str());
        if (c.file) std::ofstream(path) << c.file;
        ServoController controller(ServoProtocol::maestro, c.port, path);
        EXPECT_EQ(controller.ok(), c.errors.empty()) << (c.file ? c.file : c.port);
        EXPECT_EQ(controller.errors(), c.errors);
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace armpanel
