// The servo mapping file's reader on any text, for both protocols: a map it accepts can drive a
// controller; a refusal names a line.
#include <string>
#include <string_view>

#include "backends/servocard/servo_map.h"
#include "fuzz/fuzz_support.h"

namespace armpanel {
namespace {

// The first rule that fails ends the run through broken(), so a map with several faults reports
// just the earliest one tested here.
void check_map(const ServoMap& m, ServoProtocol p) {
    for (int a = 0; a < kAxes; ++a) {
        const AxisMap& x = m.axes[a];
        if (x.channel < 0 || x.channel >= servo_channels(p)) broken("a channel the controller lacks");
        // Each pair of axes is compared once, with the higher one looking back: axis 3 is checked
        // against 0, 1 and 2.
        for (int b = 0; b < a; ++b)
            if (m.axes[b].channel == x.channel) broken("two axes on one channel");
        // Only equal ends are refused; low_us above high_us passes, so a servo may run in reverse.
        if (x.low_us == x.high_us) broken("an axis with no span");
        for (int us : {x.low_us, x.high_us})
            if (us < kPulseMinUs || us > kPulseMaxUs) broken("a pulse out of range");
        // Both ends and the centre must survive the trip to a pulse and back exactly, without a
        // tolerance; values in between are not tested.
        for (int v : {kAxisMin, kAxisCentre, kAxisMax})
            if (value_for(x, pulse_for(x, v)) != v) broken("a value that does not come back");
        // The input number counts only when feedback comes from an input; with another source it
        // may hold anything.
        if (x.feedback == FeedbackSource::input && (x.feedback_input < 0 || x.feedback_input >= servo_inputs(p)))
            broken("a feedback input the controller lacks");
        const TeachMap& t = m.teach[a];
        if (t.wired && (t.input < 0 || t.input >= servo_inputs(p))) broken("a teaching input the controller lacks");
    }
    if (m.answer_ms != kAnswerAuto && (m.answer_ms < 1 || m.answer_ms > kAnswerMaxMs)) broken("an answer wait out of range");
    for (const AxisMap& x : m.axes) {
        if (x.speed_us_per_s < 0 || x.speed_us_per_s > kSpeedMaxUsPerS) broken("a speed out of range");
        if (x.accel_us_per_s2 < 0 || x.accel_us_per_s2 > kAccelMaxUsPerS2) broken("an acceleration out of range");
        // An acceleration of 0 passes for every controller, while a positive one needs a dialect
        // that supports it.
        if (x.accel_us_per_s2 > 0 && !servo_dialect(p).has_accel) broken("an acceleration the controller lacks");
    }
    if (m.move_ms < 0 || m.move_ms > kSsc32MoveMaxMs) broken("a move time out of range");
}

}  // namespace
}  // namespace armpanel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The same text is read once per protocol because channel and input ranges differ, so one may
    // accept what another refuses.
    for (ServoProtocol p : kAllServoProtocols) {
        const ServoMapRead r = parse_servo_map(text, p);
        if (r.ok()) {
            check_map(r.map, p);
            continue;
        }
        // Starting rfind at position 0 lets it match only at the very beginning, which makes this
        // a prefix test.
        for (const std::string& e : r.errors)
            if (e.rfind(std::string(kServoMapFile) + ":", 0) != 0) broken("an error that names no file");
    }
    return 0;
}
