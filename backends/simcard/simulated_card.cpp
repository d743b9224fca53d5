/*
 * Drives six simulated servo axes from the values written to them and answers feedback reads from
 * where they stand. A write that changes an output starts that axis's move afresh; when limits are
 * in force, the last axis's write plans the moves begun in that pass together. Positions are
 * worked out from each move's start and the time since, so whatever alters a move restarts it at
 * last_us_. Reads pass the position through the mounts and the files' frame before noise is added.
 */
#include "backends/simcard/simulated_card.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "motion/move_planner.h"

namespace armpanel {

// An axis's entry counts only while its paced_ flag is set.
struct SimulatedCard::Plans {
    ServoPlan axis[kCardAxes];
};

SimulatedCard::SimulatedCard(CardOptions options)
    : plans_(std::make_unique<Plans>()), fault_(options.fault), noise_(options.noise), noise_source_(options.seed) {
    for (int i = 0; i < kCardAxes; ++i) {
        outputs_[i] = kAxisCentre;
        position_[i] = kAxisCentre;
        move_from_[i] = kAxisCentre;
        simulator_[i] = kAxisCentre;
        program_[i] = kAxisCentre;
    }
}

// Defined here because unique_ptr must see the whole of Plans to delete it, and the header only
// declares it.
SimulatedCard::~SimulatedCard() = default;

void SimulatedCard::advance(std::int64_t now_us) {
    if (now_us <= last_us_) return;
    // Time runs on even while the arm is frozen, so a later restart begins at the present and the
    // time spent still is not made up in a jump.
    last_us_ = now_us;
    if (fault_ == CardFault::frozen || instant_) return;
    for (int i = 0; i < kCardAxes; ++i) {
        const double gap = outputs_[i] - move_from_[i];
        if (speed_ <= 0 || gap == 0) {
            position_[i] = move_from_[i] + (speed_ <= 0 ? 0 : gap);
            continue;
        }
        const double t = static_cast<double>(now_us - move_since_us_[i]) / 1e6;
        const double done = paced_[i] ? planned_travel(plans_->axis[i], t) : travelled(std::fabs(gap), move_limits(i), t);
        position_[i] = move_from_[i] + (gap > 0 ? done : -done);
    }
}

MotionLimits SimulatedCard::move_limits(int axis) const {
    MotionLimits limits = limits_[axis];
    // A limit of 0 means none: with the card at 100, a limit of 40 gives 40, while 0 or 150 gives
    // 100.
    limits.speed = limits.speed > 0 ? std::min(limits.speed, speed_) : speed_;
    return limits;
}

// Must run before outputs_ takes a new value, since the direction of the broken-off move comes
// from the old target. Only a paced move leaves a speed to carry on; otherwise it is 0.
void SimulatedCard::restart_move(int axis) {
    // its speed now, with the way it goes, for the next pace to go on from
    const double t = static_cast<double>(last_us_ - move_since_us_[axis]) / 1e6;
    const double way = outputs_[axis] - move_from_[axis];
    velocity_[axis] = paced_[axis] && way != 0 ? (way > 0 ? 1 : -1) * planned_speed(plans_->axis[axis], t) : 0;
    move_from_[axis] = position_[axis];
    move_since_us_[axis] = last_us_;
    paced_[axis] = false;
}

void SimulatedCard::pace_group() {
    std::vector<ServoMove> moves;
    std::vector<int> axes;
    for (int i = 0; i < kCardAxes; ++i)
        if (in_group_[i]) {
            const double way = outputs_[i] - move_from_[i];
            // Speed is carried over only when it goes the new move's way: -30 units/s into a way
            // of -50 gives 30, into +50 gives 0.
            moves.push_back({way, move_limits(i), way * velocity_[i] > 0 ? std::fabs(velocity_[i]) : 0});
            axes.push_back(i);
            in_group_[i] = false;
        }
    // the plan the servo card makes of the same move, in axis units and at any speed
    const GroupPlan plan = plan_group(moves, move_ms_, kAnyUnits);
    for (std::size_t k = 0; k < axes.size(); ++k) {
        plans_->axis[axes[k]] = plan.servos[k];
        paced_[axes[k]] = plan.time_s > 0;
    }
}

void SimulatedCard::restart_moves() {
    for (int i = 0; i < kCardAxes; ++i) restart_move(i);
}

void SimulatedCard::write_command(int axis, std::uint8_t value, std::int64_t) {
    const bool news = value != program_[axis];
    // Noted even while the axis is held, so a repeat after letting go is not news: written 100,
    // held at 140 and let go, another 100 leaves it at 140 and 101 moves it.
    program_[axis] = value;
    if (!held_[axis] && !(parked_[axis] && !news)) {
        parked_[axis] = false;
        set_output(axis, value);
    }
    if (limited_ && axis == kCardAxes - 1) pace_group();
}

void SimulatedCard::hold_axis(int axis, std::optional<std::uint8_t> value) {
    held_[axis] = value;
    if (!value) {
        parked_[axis] = true;
        return;
    }
    set_output(axis, *value);
    in_group_[axis] = false;  // at its own pace, not with the program's pass
}

void SimulatedCard::set_output(int axis, std::uint8_t value) {
    // Set before restart_move, which takes the position as the new move's start.
    if (instant_ && fault_ != CardFault::frozen) position_[axis] = value;
    // the same output again goes on with the move under way (its ramp is not started again)
    if (instant_ || value != outputs_[axis]) {
        restart_move(axis);
        in_group_[axis] = limited_;
    }
    outputs_[axis] = value;
}

std::uint8_t SimulatedCard::feedback(int axis) const {
    return static_cast<std::uint8_t>(std::lround(true_position(axis)));
}

void SimulatedCard::set_true_mount(int axis, const TrueMount& mount) { mounts_[axis] = mount; }

double SimulatedCard::true_position(int axis) const {
    const bool mounted = std::any_of(std::begin(mounts_), std::end(mounts_), [](const TrueMount& m) { return !(m == TrueMount{}); });
    if (!mounted && !frame_.shaft && !frame_.seen) return position_[axis];
    double at[kCardAxes];
    for (int i = 0; i < kCardAxes; ++i) {
        const TrueMount& m = mounts_[i];
        const double shaft = frame_.shaft ? frame_.shaft(i, position_[i]) : position_[i];
        // With the centre at 128, scale -1, offset 5 and bow 8, a shaft at 192 is 0.5 from the
        // middle and stands at 128 - 64 + 5 + 8 * 0.75 = 75.
        const double from_middle = (shaft - kAxisCentre) / kAxisCentre;
        // its mechanical ends: the ends of the travel the mounts are given in
        at[i] = m == TrueMount{} && !frame_.shaft
                    ? shaft
                    : std::clamp(kAxisCentre + m.scale * (shaft - kAxisCentre) + m.offset + m.bow * (1 - from_middle * from_middle),
                                 double{kAxisMin}, double{kAxisMax});
    }
    // This rewrites the array in place and may combine axes, so all six are worked out first,
    // whichever was asked for.
    if (frame_.seen) frame_.seen(at);
    return at[axis];
}

std::uint8_t SimulatedCard::read_position(int axis, std::int64_t) {
    int value = feedback(axis);
    if (fault_ == CardFault::noise && noise_ > 0) {
        // Noise 3 gives a span of 7, so draws of 0..6 become -3..3.
        std::uint32_t span = 2u * static_cast<std::uint32_t>(noise_) + 1u;
        value += static_cast<int>(noise_source_() % span) - noise_;
        value = value < kAxisMin ? kAxisMin : value > kAxisMax ? kAxisMax : value;
    }
    return static_cast<std::uint8_t>(value);
}

void SimulatedCard::set_speed(double units_per_second) {
    speed_ = units_per_second < 0 ? 0 : units_per_second;
    instant_ = false;
    // Without this the way already travelled would be worked out again at the new speed, and the
    // arm would jump.
    restart_moves();
}

void SimulatedCard::set_instant() {
    instant_ = true;
    if (fault_ == CardFault::frozen) return;
    for (int i = 0; i < kCardAxes; ++i) position_[i] = outputs_[i];
    restart_moves();
}

void SimulatedCard::set_simulator(const std::uint8_t (&channels)[kCardAxes]) {
    for (int i = 0; i < kCardAxes; ++i) simulator_[i] = channels[i];
}

void SimulatedCard::set_arm(const std::uint8_t (&axes)[kCardAxes]) {
    for (int i = 0; i < kCardAxes; ++i) position_[i] = axes[i];
    restart_moves();
    // Must follow restart_moves, which sets these from the moves just broken off.
    for (double& v : velocity_) v = 0;  // put there at rest
}

void SimulatedCard::set_axis_limit(int axis, const MotionLimits& limit) {
    limits_[axis] = limit;
    // Once set it stays set: later limits of 0 do not end the pacing.
    limited_ = limited_ || limit.speed > 0 || limit.accel > 0;
    restart_move(axis);
}

void SimulatedCard::set_move_ms(int ms) {
    move_ms_ = ms < 0 ? 0 : ms;
    limited_ = limited_ || move_ms_ > 0;
}

void SimulatedCard::set_fault(CardFault fault, int noise) {
    fault_ = fault;
    noise_ = noise < 0 ? 0 : noise;
    restart_moves();  // a frozen arm moves on from where it stood
}

}  // namespace armpanel
