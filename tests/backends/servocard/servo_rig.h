// One emulated controller of either protocol behind a servo card on the test's clock, and the
// program's own ways of reading it, for the servo card's tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "arm/pos.h"
#include "backends/servocard/servo_card.h"
#include "platform/card.h"
#include "platform/card_registers.h"
#include "platform/host.h"
#include "state/state.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {

// How far a feedback read through a protocol may lie from the value sent: within a unit where
// its position answers count in steps (it reads the middle of one), exact where they are whole.
inline int reading_slack(ServoProtocol p) { return servo_dialect(p).position_step_us ? 1 : 0; }

// The target a controller holds after being sent this pulse: the ASCII protocol has whole microseconds.
inline int held_target(ServoProtocol p, int pulse_qus) { return p == ServoProtocol::maestro ? pulse_qus : (pulse_qus + 2) / 4 * 4; }

// One controller of either protocol behind a card, with the card's reports kept.
struct Rig {
    Rig(ServoProtocol protocol, const ServoMap& map, Host& host, bool start = true)
        : emulator(make_emulator(protocol)),
          link(*emulator, [&host] { return host.now_us(); }),
          card(protocol, map, link, "/dev/ttyTEST", [this](const std::string& s) { reports.push_back(s); }) {
        if (map.baud_set) emulator->set_baud(map.baud);
        std::string error;
        if (start) {
            for (int a = 0; a < kAxes; ++a) emulator->power_on(a, 1500);
            started = card.start(error);
        }
        set_card(&card);
    }
    ~Rig() { set_card(nullptr); }
    MaestroEmulator& maestro() { return static_cast<MaestroEmulator&>(*emulator); }
    Ssc32Emulator& ssc32() { return static_cast<Ssc32Emulator&>(*emulator); }

    std::unique_ptr<ControllerEmulator> emulator;
    EmulatorLink link;
    std::vector<std::string> reports;
    ServoCard card;
    bool started = false;
};

// The program's passes for ms on the test's clock: the pose sent and the feedback read every
// 50 ms, the card's tick between.
inline void program_passes(Rig& rig, std::int64_t& now_us, int ms, const pos& p) {
    for (int t = 0; t < ms; t += 50) {
        pos(p).Send();
        pos feedback{};
        feedback.Feedback();
        now_us += 50'000;
        rig.card.tick(now_us);
    }
}

// The feedback of one axis as the program reads it: select, trigger, two reads.
inline int ReadFeedback(int axis) {
    pokeb(Seg, W + kSelectOffset, static_cast<char>(kFeedbackCodes[axis]));
    pokeb(Seg, W + kTriggerOffset, 0);
    peekb(Seg, R + kFeedbackRead);
    return peekb(Seg, R + kFeedbackRead);
}

// The defaults with no speed limit: each servo at its target at once.
inline ServoMap instant_map() {
    ServoMap m = default_servo_map();
    for (AxisMap& a : m.axes) a.speed_us_per_s = 0;
    m.baud_set = true;  // at the default rate: nothing to look for
    return m;
}

}  // namespace armpanel
