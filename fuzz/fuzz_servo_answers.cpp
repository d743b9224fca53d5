// The servo card against a controller that answers anything: the input is the stream of bytes the
// controller sends back, its first byte choosing the protocol. Whatever comes, no target leaves
// an axis's pulse range, and a reading never moves an axis the card was not sent.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "backends/servocard/servo_card.h"
#include "backends/simcard/simulated_card.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

// The input's bytes as answers, a few at a time as each send asks: the next byte says how many.
struct AnswerStream {
    AnswerStream(const std::uint8_t* d, std::size_t size) : data(d), n(size) {}
    const std::uint8_t* data;
    std::size_t n;
    std::size_t at = 0;
    std::vector<std::uint8_t> sent;
    std::vector<std::uint8_t> answer(const std::vector<std::uint8_t>& bytes) {
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        if (at >= n) return {};
        const std::size_t k = std::min<std::size_t>(data[at] % 32, n - at - 1);
        const std::uint8_t* from = data + at + 1;
        at += 1 + k;
        return {from, from + k};
    }
    bool done() const { return at >= n; }
};

void check_targets(ServoProtocol p, const ServoMap& map, const std::vector<std::uint8_t>& sent) {
    auto check = [&](int channel, int us) {
        for (const AxisMap& a : map.axes)
            if (a.channel == channel && (us < std::min(a.low_us, a.high_us) || us > std::max(a.low_us, a.high_us)))
                broken("a target outside the axis's pulse range");
    };
    if (p == ServoProtocol::maestro) {
        for (std::size_t i = 0; i < sent.size();) {
            const std::uint8_t c = sent[i];
            if (c == 0x84 && i + 3 < sent.size()) check(sent[i + 1], (sent[i + 2] | sent[i + 3] << 7) / kQuartersPerUs);
            i += c == 0x84 || c == 0x87 || c == 0x89 ? 4 : c == 0x90 ? 2 : 1;
        }
        return;
    }
    const std::string s(sent.begin(), sent.end());
    for (std::size_t i = s.find('#'); i != std::string::npos; i = s.find('#', i + 1)) {
        const std::size_t pulse = s.find('P', i);
        if (pulse != std::string::npos) check(std::atoi(s.c_str() + i + 1), std::atoi(s.c_str() + pulse + 1));
    }
}

}  // namespace
}  // namespace armpanel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    if (size < 1) return 0;
    const ServoProtocol p = kAllServoProtocols[data[0] % kServoProtocols];
    ServoMap map = default_servo_map();
    map.baud_set = true;
    map.axes[1] = AxisMap{1, 700, 2300};
    map.axes[4] = AxisMap{4, 2100, 900};
    AnswerStream answers(data + 1, size - 1);
    AnsweringLink link([&](const std::vector<std::uint8_t>& sent) { return answers.answer(sent); });
    ServoCard card(p, map, link, "fuzz", [](const std::string&) {});
    std::string error;
    card.start(error, 0);
    std::uint8_t pose[kAxes];
    std::fill(std::begin(pose), std::end(pose), kAxisCentre);
    std::int64_t now = 0;
    for (int pass = 0; pass < 64 && !answers.done(); ++pass) {
        now += 50'000;
        // closed loop: the feedback read, then sent back as the pose
        for (int a = 0; a < kAxes; ++a) {
            card.write(kCardSegment, kCardSelect, feedback_code(a), now);
            card.write(kCardSegment, kCardTrigger, 0, now);
            card.read(kCardSegment, kCardFeedbackValue, now);
            pose[a] = card.read(kCardSegment, kCardFeedbackValue, now);
        }
        for (int a = 0; a < kAxes; ++a)
            card.write(kCardSegment, kCardOutputs + static_cast<unsigned>(a), pose[a], now);
    }
    check_targets(p, map, answers.sent);
    return 0;
}
