#include "motion/move_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace armpanel {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();
constexpr double kFitS = 0.001;  // a servo this close to the group's time needs no correction
constexpr int kBisections = 48;

// Whole units of a speed or acceleration, rounded down; a positive setting keeps at least one.
int whole_units(double value, double unit, int most) {
    if (value <= 0 || unit <= 0) return 0;
    int n = static_cast<int>(std::floor(value / unit + 1e-9));
    n = std::max(n, 1);
    return most > 0 ? std::min(n, most) : n;
}

// A move of distance d as the controller makes it, from speed v0 toward the target (0: at rest):
// toward the target at the speed in force (speeds change at their steps' times: down at once, up
// at the acceleration), speeding up and slowing down at accel (0: at once), braking in time to
// stop at the target.
std::vector<MotionPiece> walk(double d, double accel, double start_s, const std::vector<SpeedStep>& steps, double v0) {
    std::vector<MotionPiece> pieces{{0, 0, 0, 0}};
    double t = start_s, x = 0, v = accel > 0 ? std::max(0.0, v0) : 0;
    std::size_t i = 0;
    for (int guard = 0; guard < 64 && d - x > 1e-12; ++guard) {
        const double cap = steps[i].speed > 0 ? steps[i].speed : kNone;
        const double next = i + 1 < steps.size() ? std::max(steps[i + 1].at_s, t) : kNone;
        const double left = d - x;
        auto run_to_next = [&](double acc) {  // this stretch lasts until the next step
            const double dt = next - t;
            pieces.push_back({t, x, v, acc});
            x += v * dt + acc * dt * dt / 2;
            v += acc * dt;
            t = next;
            ++i;
        };
        if (accel <= 0) {
            if (cap == kNone) {  // no limit at all: there at once
                x = d;
                break;
            }
            v = cap;
            if (t + left / cap > next) {
                run_to_next(0);
                continue;
            }
            pieces.push_back({t, x, v, 0});
            t += left / cap;
            x = d;
            break;
        }
        v = std::min(v, cap);
        if (v * v / (2 * accel) >= left) {  // braking already
            pieces.push_back({t, x, v, -v * v / (2 * left)});
            t += 2 * left / v;
            x = d;
            break;
        }
        const double peak = std::sqrt((2 * accel * left + v * v) / 2);  // speeding up now and braking in time
        const double top = std::min(peak, cap);
        if (t + (top - v) / accel > next) {
            run_to_next(accel);
            continue;
        }
        if (top > v) {
            pieces.push_back({t, x, v, accel});
            x += (top * top - v * v) / (2 * accel);
            t += (top - v) / accel;
            v = top;
        }
        if (peak > cap) {
            const double cruise = (d - x - cap * cap / (2 * accel)) / cap;
            if (t + cruise > next) {
                run_to_next(0);
                continue;
            }
            pieces.push_back({t, x, v, 0});
            t += cruise;
            x += cap * cruise;
        }
        pieces.push_back({t, x, v, -accel});
        t += v / accel;
        x = d;
        break;
    }
    pieces.push_back({t, d, 0, 0});
    return pieces;
}

double arrival(const std::vector<MotionPiece>& motion) { return motion.back().t0; }

void set_motion(ServoPlan& s) {
    s.motion = walk(s.distance, s.held.accel, s.start_s, s.speeds, s.speed_now);
    s.arrive_s = arrival(s.motion);
}

// When a servo gets there at one top speed from the speed it has now.
double arrival_at(const ServoPlan& s, double speed) {
    return arrival(walk(s.distance, s.held.accel, 0, {{0, speed, 0}}, s.speed_now));
}

// The top speed that makes it arrive at time_s (the controller's ramps as they are), up to `most`.
double speed_to_arrive(const ServoPlan& s, double time_s, double most) {
    if (s.speed_now <= 0) return speed_for_time(s.distance, time_s, s.held.accel);
    double lo = 0, hi = most > 0 ? most : s.distance / std::max(time_s, 1e-6) * 4 + s.speed_now;
    for (int k = 0; k < kBisections; ++k) {
        const double v = (lo + hi) / 2;
        (arrival_at(s, v) > time_s ? lo : hi) = v;
    }
    return hi;
}

// One servo on a controller of whole speed units, to arrive at time_s.
void fit_whole_units(ServoPlan& s, double time_s, const ControllerUnits& units, OnTheWay on_the_way) {
    const double unit = units.speed_unit;
    const int most = s.held.speed > 0 ? speed_units_of(s.held.speed, units)
                                      : (units.most_speed_units > 0 ? units.most_speed_units : 1 << 30);
    const double exact = speed_to_arrive(s, time_s, most * unit) / unit;
    auto one_speed = [&](int n) {
        s.start_s = 0;
        s.speeds = {{0, n * unit, n}};
        set_motion(s);
    };
    // the two whole speeds around the exact one, and the nearer in time
    const int below = std::clamp(static_cast<int>(std::floor(exact + 1e-9)), 1, most);
    const int above = std::clamp(below + 1, 1, most);
    one_speed(above);
    const double early = time_s - s.arrive_s;
    one_speed(below);
    if (std::fabs(s.arrive_s - time_s) <= kFitS) return;
    if (exact < 1 && on_the_way == OnTheWay::starts && s.speed_now <= 0) {
        // slower than one unit: the target goes out late enough to arrive with the others
        s.start_s = std::max(0.0, time_s - s.arrive_s);
        set_motion(s);
        return;
    }
    const bool above_nearer = early < s.arrive_s - time_s;
    if (above_nearer) one_speed(above);
    if (std::fabs(s.arrive_s - time_s) <= kFitS) return;
    if (exact < 1 || on_the_way == OnTheWay::nothing || above == below) return;
    // the nearer speed first, the other from the time that makes it arrive with the others: a
    // change that never comes leaves it as near as one speed can be
    const int first = above_nearer ? above : below, second = above_nearer ? below : above;
    auto switch_at = [&](double at) {
        s.speeds = {{0, first * unit, first}, {at, second * unit, second}};
        set_motion(s);
        return s.arrive_s - time_s;
    };
    double lo = 0, hi = time_s;  // the root lies between: all the second speed, all the first
    const bool rising = switch_at(lo) < 0;
    for (int k = 0; k < kBisections; ++k) {
        const double at = (lo + hi) / 2;
        ((switch_at(at) < 0) == rising ? lo : hi) = at;
    }
    switch_at(lo);
}

}  // namespace

int speed_units_of(double speed, const ControllerUnits& units) {
    return whole_units(speed, units.speed_unit, units.most_speed_units);
}

int accel_units_of(double accel, const ControllerUnits& units) {
    return whole_units(accel, units.accel_unit, units.most_accel_units);
}

MotionLimits held_limits(const MotionLimits& set, const ControllerUnits& units) {
    MotionLimits held = set;
    if (units.speed_unit > 0) held.speed = speed_units_of(set.speed, units) * units.speed_unit;
    if (units.accel_unit > 0) held.accel = accel_units_of(set.accel, units) * units.accel_unit;
    if (units.group_time) held.accel = 0;  // such a controller has no acceleration limit
    return held;
}

GroupPlan plan_group(const std::vector<ServoMove>& moves, int least_ms, const ControllerUnits& units, OnTheWay on_the_way) {
    GroupPlan plan;
    plan.time_s = std::max(0, least_ms) / 1000.0;
    for (const ServoMove& m : moves) {
        ServoPlan s;
        s.distance = std::fabs(m.distance);
        s.held = held_limits(m.limits, units);
        s.speed_now = units.group_time ? 0 : std::max(0.0, m.speed_now);
        plan.time_s = std::max(plan.time_s, s.speed_now > 0 ? arrival_at(s, s.held.speed) : move_time_s(s.distance, s.held));
        plan.servos.push_back(s);
    }
    if (units.group_time && plan.time_s > 0) {
        plan.group_ms = static_cast<int>(std::ceil(plan.time_s * 1000 - 1e-6));
        plan.time_s = plan.group_ms / 1000.0;
    }
    for (ServoPlan& s : plan.servos) {
        const int own = units.group_time ? static_cast<int>(std::lround(s.held.speed)) : speed_units_of(s.held.speed, units);
        if (s.distance <= 0 || plan.time_s <= 0) {
            s.speeds = {{0, s.held.speed, own}};  // nothing to pace: as it is held
        } else if (units.group_time) {
            // the controller paces the servo to the group's time; it is told its own limit besides
            s.speeds = {{0, s.distance / plan.time_s, own}};
        } else if (units.speed_unit <= 0) {
            s.speeds = {{0, speed_to_arrive(s, plan.time_s, s.held.speed), 0}};
        } else {
            fit_whole_units(s, plan.time_s, units, on_the_way);
            continue;
        }
        set_motion(s);
    }
    return plan;
}

double planned_speed(const ServoPlan& servo, double t_s) {
    if (servo.motion.empty() || t_s >= servo.arrive_s || t_s < servo.start_s) return 0;
    const MotionPiece* p = &servo.motion.front();
    for (const MotionPiece& m : servo.motion)
        if (m.t0 <= t_s) p = &m;
    return std::max(0.0, p->v0 + p->acc * (t_s - p->t0));
}

double planned_travel(const ServoPlan& servo, double t_s) {
    if (servo.motion.empty() || t_s >= servo.arrive_s) return servo.distance;
    const MotionPiece* p = &servo.motion.front();
    for (const MotionPiece& m : servo.motion)
        if (m.t0 <= t_s) p = &m;
    const double dt = t_s - p->t0;
    return std::clamp(p->x0 + p->v0 * dt + p->acc * dt * dt / 2, 0.0, servo.distance);
}

std::vector<double> planned_positions(const GroupPlan& plan, const std::vector<double>& from, const std::vector<double>& to,
                                      double t_s) {
    std::vector<double> at;
    for (std::size_t i = 0; i < plan.servos.size() && i < from.size() && i < to.size(); ++i)
        at.push_back(from[i] + (to[i] >= from[i] ? 1 : -1) * planned_travel(plan.servos[i], t_s));
    return at;
}

}  // namespace armpanel
