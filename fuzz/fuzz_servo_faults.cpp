// The servo card against an emulated controller under any faults and any use: the input is a
// script of steps (poses sent, feedback read and sent back as a pause does, time, the card's
// tick, Engage, a controller error, a power loss, the port lost and back, answers garbled or
// dropped, quitting). Whatever comes, no target goes to a servo the card holds released unless
// the user asked to engage it; while the answers are true (garbled ones can say a servo has a
// pulse it has not), no servo without a pulse gets one unless the user asked; and no driven
// servo moves faster than its speed limit.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/servocard/servo_card.h"
#include "fuzz/fuzz_support.h"
#include "platform/card_registers.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

constexpr int kSpeeds[kAxes] = {1000, 400, 2500, 1000, 100, 1000};  // us/s, as servo.txt could set them
constexpr double kToleranceUs = 3;  // the controller's whole units and one step of its clock

// A moment after everything sent so far has reached the controller.
std::int64_t seen_at(const EmulatorLink& link) {
    return std::max(link.now_us(), link.sent_at().empty() ? 0 : link.sent_at().back());
}

// Whether the bytes set a target for the channel.
bool targets(ServoProtocol p, const std::vector<std::uint8_t>& bytes, int channel) {
    if (p == ServoProtocol::maestro) {
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == 0x84 && bytes[i + 1] == channel) return true;
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    return text.find("#" + std::to_string(channel) + "P") != std::string::npos;
}

struct Input {
    const std::uint8_t* data;
    std::size_t n, at = 0;
    bool done() const { return at >= n; }
    std::uint8_t next() { return at < n ? data[at++] : 0; }
};

}  // namespace
}  // namespace armpanel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    if (size < 2) return 0;
    Input in{data, size};
    const ServoProtocol p = in.next() % 2 ? ServoProtocol::ssc32 : ServoProtocol::maestro;
    ServoMap map = default_servo_map();
    map.baud_set = true;
    for (int a = 0; a < kAxes; ++a) map.axes[a].speed_us_per_s = kSpeeds[a];
    std::unique_ptr<ControllerEmulator> emulator = make_emulator(p);
    emulator->set_baud(map.baud);
    const std::uint8_t powered = in.next();  // the servos driven from power-on
    for (int a = 0; a < kAxes; ++a)
        if (powered & (1 << a)) emulator->power_on(a, 1000 + (powered >> 6) * 300);
    std::int64_t now = 0;
    EmulatorLink link(*emulator, [&now] { return now; });
    ServoCard card(p, map, link, "fuzz", [](const std::string&) {});
    // answers garbled from the input: how many are still to be, and the bytes they take
    auto garble = std::make_shared<int>(0);
    emulator->set_answer_fault([garble, &in](const std::vector<std::uint8_t>&, std::vector<std::uint8_t>& a) {
        if (*garble == 0) return;
        --*garble;
        for (std::uint8_t& b : a) b = in.next();
    });
    std::string error;
    card.start(error, now);
    bool may_jump[kAxes] = {};  // the user asked to engage it while it was released
    double last_us[kAxes];
    std::int64_t last_at = seen_at(link);
    for (int a = 0; a < kAxes; ++a) last_us[a] = emulator->position_qus(a, last_at) / 4.0;
    std::uint8_t pose[kAxes] = {128, 128, 128, 128, 128, 128};
    bool plugged = true, garbled = false;
    for (int step = 0; step < 400 && !in.done(); ++step) {
        bool held[kAxes];
        for (int a = 0; a < kAxes; ++a) held[a] = card.released(a);
        emulator->clear_received();
        const std::uint8_t op = in.next();
        const bool variant = (op / 11) & 1;
        now = std::max(now, link.now_us()) + 1000;  // every step takes a moment
        switch (op % 11) {
        case 0:  // a jog or a playback line: one axis or all of them
            if (variant)
                for (std::uint8_t& v : pose) v = in.next();
            else
                pose[in.next() % kAxes] = in.next();
            [[fallthrough]];
        case 1:  // the program's pass: its outputs written
            for (int a = 0; a < kAxes; ++a) card.write(kCardSegment, kCardOutputs + static_cast<unsigned>(a), pose[a], now);
            break;
        case 2:  // the feedback read and sent back, as a pause or closed loop does
            for (int a = 0; a < kAxes; ++a) {
                card.write(kCardSegment, kCardSelect, feedback_code(a), now);
                card.write(kCardSegment, kCardTrigger, 0, now);
                card.read(kCardSegment, kCardFeedbackValue, now);
                pose[a] = card.read(kCardSegment, kCardFeedbackValue, now);
            }
            for (int a = 0; a < kAxes; ++a) card.write(kCardSegment, kCardOutputs + static_cast<unsigned>(a), pose[a], now);
            break;
        case 3:
            now = std::max(now, link.now_us()) + 1000 * (1 + in.next());
            break;
        case 4:
            card.tick(now);
            break;
        case 5:  // Engage
            for (int a = 0; a < kAxes; ++a) may_jump[a] = may_jump[a] || card.released(a);
            card.engage();
            break;
        case 6:
            if (p == ServoProtocol::maestro) static_cast<MaestroEmulator&>(*emulator).raise_error(1 << (in.next() % 9));
            break;
        case 7:  // the controller loses its power, and with it the port, until it comes back
            emulator->lose_power();
            plugged = false;
            link.unplug();
            break;
        case 8:
            plugged = !plugged;
            plugged ? link.plug_in() : link.unplug();
            break;
        case 9:
            if (variant)
                emulator->set_answering((op / 22) & 1);
            else
                *garble = 1 + in.next() % 4;
            garbled = garbled || !variant;
            break;
        case 10:
            card.hold_still(now);
            break;
        }
        // what the servos did since the last step, after the last byte reached the controller
        const std::int64_t at = seen_at(link);
        const double dt_s = static_cast<double>(at - last_at) / 1e6;
        const std::vector<std::uint8_t> sent = emulator->received();
        for (int a = 0; a < kAxes; ++a) {
            if (held[a] && !may_jump[a] && targets(p, sent, a)) broken("a target went to a released servo nobody engaged");
            if (!held[a] && card.released(a)) may_jump[a] = false;  // released anew: an earlier Engage is not for this
            const double us = emulator->position_qus(a, at) / 4.0;
            if (last_us[a] == 0 && us != 0) {
                // engaged, its first target may come with any later pass
                if (!may_jump[a] && !held[a] && !garbled) broken("a servo with no pulse got one, and nobody engaged it");
                may_jump[a] = false;
            } else if (last_us[a] != 0 && us != 0 && std::fabs(us - last_us[a]) > kSpeeds[a] * dt_s + kToleranceUs) {
                broken("a servo moved faster than its speed limit");
            }
            last_us[a] = us;
        }
        last_at = at;
    }
    return 0;
}
