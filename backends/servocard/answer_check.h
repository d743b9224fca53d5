// Whether a servo's position answer can be true, beyond what the protocol itself can say: inside
// the axis's pulse range, between where the servo was at its last good answer and the targets
// sent since (a controller moves a servo only toward its targets), and no farther from that
// answer than the servo's speed limit allows in the time between; each with a margin for the
// controller's step and for when the answer was really taken.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr double kAnswerMarginUs = 20;    // the ASCII protocol's 10 us step, rounding, a pulse frame's jitter
constexpr double kAnswerSlackS = 0.1;     // how far the card's clock may stand from the controller's

class PositionCheck {
public:
    // A good answer at at_us: the next is measured from here.
    void good(double qus, std::int64_t at_us);
    // A target went out: the servo may be anywhere on its way there.
    void target(double qus);
    // Nothing to go by (the servo lost its pulse, the controller was set up again or had an error):
    // the next answer inside the range is good.
    void forget() { has_good_ = false; }
    bool has_good() const { return has_good_; }
    // range in quarter-microseconds, speed in us/s (0: no limit, nothing to measure by).
    bool possible(double qus, std::int64_t at_us, double low_qus, double high_qus, double speed_us_per_s) const;

private:
    bool has_good_ = false;
    double good_qus_ = 0;
    std::int64_t good_us_ = 0;
    bool has_target_ = false;
    double target_qus_ = 0;              // the last target sent
    double low_qus_ = 0, high_qus_ = 0;  // where the servo can be: its good answer, the target it
                                         // then held and the targets since
};

}  // namespace armpanel
