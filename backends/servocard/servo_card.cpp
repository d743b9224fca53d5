#include "backends/servocard/servo_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "backends/servocard/servo_plans.h"
#include "backends/servocard/version_probe.h"
#include "motion/move_planner.h"
#include "platform/card_registers.h"

namespace armpanel {
namespace {

constexpr std::size_t kMostPaceBytes = 16;    // of corrections at one access or tick

}  // namespace

double ServoCard::at_qus(int axis, std::int64_t now_us) const {
    const Servo& s = servos_[axis];
    if (!s.moving) return s.to_qus;
    const double done_us = planned_travel(plans_->servo[axis], static_cast<double>(now_us - s.start_us) / 1e6);
    return s.from_qus + (s.to_qus > s.from_qus ? 1 : -1) * done_us * kQuartersPerUs;
}

ServoCard::ServoCard(ServoProtocol protocol, const ServoMap& map, SerialLink& link, std::string name, Report report)
    : dialect_(servo_dialect(protocol)), map_(map), link_(link), name_(std::move(name)),
      report_(std::move(report)), baud_(map.baud), plans_(std::make_unique<Plans>()) {
    for (int a = 0; a < kAxes; ++a)
        if (!map_.teach[a].wired) values_[kTeach][a].value = kTeachUnwired;
    work_out_answer_ms();
}

ServoCard::~ServoCard() = default;

const char* ServoCard::teach_source() const {
    const bool wired = std::any_of(std::begin(map_.teach), std::end(map_.teach), [](const TeachMap& t) { return t.wired; });
    return wired ? kServoTeachSource : kServoTeachUnwired;
}

void ServoCard::work_out_answer_ms() {
    if (map_.answer_ms != kAnswerAuto) {
        answer_ms_ = map_.answer_ms;
        return;
    }
    // the longest exchange: a question on every axis's channel, on the highest channels
    std::vector<ServoQuestion> longest(kAxes, ServoQuestion{ServoQuestion::Kind::position, dialect_.channels - 1});
    const ServoQuery q = dialect_.encode_questions(longest);
    const std::int64_t us = line_time_us(q.bytes.size() + q.answer_bytes, baud_);
    answer_ms_ = static_cast<int>((us + 999) / 1000) + kAnswerSlackMs;
}

// False means that the link could not be opened. A controller that answers at no rate still gives
// true: lose closes the link and sets the time from which a later read or write tries again.
bool ServoCard::start(std::string& error, std::int64_t now_us) {
    link_.set_baud(baud_);
    if (!link_.open(error)) return false;
    if (!find_rate()) {
        lose(now_us);
        return true;
    }
    connect(now_us);
    return true;
}

bool ServoCard::find_rate() {
    if (map_.baud_set || dialect_.bauds.empty() || dialect_.version_question.empty()) return true;
    if (const int baud = rate_answering_version(link_, dialect_, dialect_.bauds)) {
        baud_ = baud;
        work_out_answer_ms();
        say_once("rate " + std::to_string(baud), "the servo controller on " + name_ + " answers at " +
                                                      std::to_string(baud) + " baud");
        return true;
    }
    std::string tried;
    for (int baud : dialect_.bauds) tried += (tried.empty() ? "" : ", ") + std::to_string(baud);
    baud_ = dialect_.bauds.front();
    link_.set_baud(baud_);
    work_out_answer_ms();
    say_once("no rate", "the servo controller on " + name_ + " answers at none of " + tried +
                            " baud; a baud line in servo.txt sets another");
    return false;
}

void ServoCard::reached(std::int64_t now_us) {
    retry(now_us);
    pace(now_us);
}

void ServoCard::write_command(int axis, std::uint8_t value, std::int64_t now_us) {
    Servo& s = servos_[axis];
    if (s.changed) flush(now_us);  // written twice: the first write's pass is over
    const bool news = !s.written || s.output != value;
    // held for a calibration, or left where it put the servo and told nothing new: set aside
    if (s.held || (s.parked && !news)) {
    } else if (news || !s.on_controller) {
        s.changed = true;
        s.parked = false;
    }
    s.output = value;
    s.written = true;
    if (axis == kAxes - 1) flush(now_us);
}

void ServoCard::other_write(DecodedAccess::Kind kind, std::int64_t now_us) {
    flush(now_us);
    if (kind == DecodedAccess::Kind::trigger) stale_[kTeach] = stale_[kFeedback] = true;
}

void ServoCard::before_read(std::int64_t now_us) {
    flush(now_us);
    check_errors(now_us);
}

std::uint8_t ServoCard::read_register(Register r, int channel, std::int64_t now_us) {
    Value& v = values_[r][channel];
    if (stale_[r] && answering_) {
        if (!v.fresh) {
            take_posted(now_us, r);  // asked ahead: the answer is in, or on its way
            if (now_us - asked_us_[r] > kAnswerStandsUs) v.fresh = false;  // asked too long ago for this pass
        } else if (now_us - taken_us_[r] > kAnswerStandsUs) {
            v.fresh = false;  // taken long ago (by another exchange, or for a read that never came)
        }
        if (!v.fresh) ask_register(r, now_us);
        flush(now_us);
    }
    stale_[r] = false;
    v.fresh = false;
    // every channel read: the next pass's questions go out now, to be answered during its waits
    const bool all_read = std::none_of(std::begin(values_[r]), std::end(values_[r]), [](const Value& x) { return x.fresh; });
    if (all_read && answering_ && !(posted_ && posted_->reg == r)) ask_ahead(r, now_us);
    return r == kFeedback ? feedback_value(channel) : v.value;
}

std::uint8_t ServoCard::feedback_value(int axis) const {
    const Value& v = values_[kFeedback][axis];
    if (v.valid) return v.value;
    // nothing read yet: where the program last sent the axis, so that no answer moves it
    return servos_[axis].written ? servos_[axis].output : kAxisCentre;
}

// Positions where the servo cannot be, and servos found with no pulse: a controller error may
// have sent them home or off (the register is read at once, and names the cause); else each
// position is a miss of its question, and each servo with no pulse is released as such.
void ServoCard::settle_suspects(std::int64_t now_us) {
    if (suspects_.empty() && pulse_lost_.empty()) return;
    const std::vector<Suspect> suspects = std::move(suspects_);
    suspects_.clear();
    const std::vector<int> lost = std::move(pulse_lost_);
    pulse_lost_.clear();
    bool explained = false;
    if (!dialect_.error_names.empty() && !checking_errors_) {
        errors_at_us_ = now_us;
        explained = check_errors(now_us);
    }
    // a pulse gone with no error to say why
    for (int a : lost)
        if (!servos_[a].known) release(a, "its pulse stopped");
    if (explained) return;
    for (const Suspect& x : suspects) {
        say_once("unreachable", "the servo controller on " + name_ + " answered a pulse of " +
                                    std::to_string(x.qus / kQuartersPerUs) + " us for channel " + std::to_string(x.channel) +
                                    ", where the servo cannot be; such answers are dropped");
        count_answer({ServoQuestion::Kind::position, x.channel}, false);
    }
}

void ServoCard::count_answer(const ServoQuestion& q, bool good) {
    if (q.kind == ServoQuestion::Kind::errors) return;
    const bool position = q.kind == ServoQuestion::Kind::position;
    int& misses = question_misses_[{position, q.number}];
    if (good) {
        misses = 0;
        return;
    }
    ++misses;
    if (misses < kMissesToLose) return;
    int axis = -1;
    for (int a = 0; a < kAxes && position; ++a)
        if (map_.axes[a].channel == q.number) axis = a;
    // no good value to go by: the axis's feedback reads as its last target, which holds it
    if (axis >= 0 && map_.axes[axis].feedback == FeedbackSource::position) values_[kFeedback][axis].valid = false;
    const std::string what = position ? "the position of channel " + std::to_string(q.number)
                                      : dialect_.input_text(q.number);
    say_once("misses " + what, "the servo controller on " + name_ + " gave " + std::to_string(kMissesToLose) +
                                   " answers in a row to " + what + " that are missing or cannot be; " +
                                   (axis >= 0 ? "axis " + std::to_string(axis) + " reads as its last target until a good one comes"
                                              : "it keeps its last good value"));
}

std::int64_t ServoCard::due_us(int axis) const {
    const Servo& s = servos_[axis];
    if (!s.moving) return kNoTickDue;
    const ServoPlan& plan = plans_->servo[axis];
    const double at_s = s.target_due ? plan.start_s : s.next_step < plan.speeds.size() ? plan.speeds[s.next_step].at_s : -1;
    return at_s < 0 ? kNoTickDue : s.start_us + static_cast<std::int64_t>(std::ceil(at_s * 1e6));
}

std::int64_t ServoCard::tick_due_us() const {
    std::int64_t due = kNoTickDue;
    for (int a = 0; a < kAxes; ++a) due = std::min(due, due_us(a));
    return answering_ ? due : kNoTickDue;
}

// A target to a servo the controller has just switched off would jump it: the error register is
// read before any targets go out, unless it was read at this very moment (what the check sends
// itself is not asked again).
void ServoCard::check_errors_before_targets(std::int64_t now_us) {
    if (dialect_.error_names.empty() || checking_errors_ || now_us == errors_read_us_) return;
    errors_at_us_ = now_us;
    check_errors(now_us);
    say_released();
}

void ServoCard::pace(std::int64_t now_us) {
    if (!answering_) return;
    std::vector<std::uint8_t> bytes;
    std::vector<ServoTarget> late;
    // within a pass's budget: what does not fit goes at the next access or tick
    for (int a = 0; a < kAxes && bytes.size() < kMostPaceBytes; ++a) {
        Servo& s = servos_[a];
        if (due_us(a) > now_us) continue;
        const ServoPlan& plan = plans_->servo[a];
        const double t = static_cast<double>(now_us - s.start_us) / 1e6;
        auto tell_speed = [&](int units) {
            if (!dialect_.has_speed_commands || units == s.speed_units) return;
            const auto c = dialect_.encode_speed(map_.axes[a].channel, units);
            bytes.insert(bytes.end(), c.begin(), c.end());
            s.speed_units = units;
        };
        if (s.target_due) {
            tell_speed(plan.speeds.front().told);
            late.push_back({map_.axes[a].channel, static_cast<int>(s.to_qus), 0});
            s.target_due = false;
            s.sent_us = now_us;
        }
        for (; s.next_step < plan.speeds.size() && plan.speeds[s.next_step].at_s <= t; ++s.next_step)
            tell_speed(plan.speeds[s.next_step].told);
    }
    if (!late.empty()) {
        check_errors_before_targets(now_us);
        if (!answering_) return;
        // a servo found released meanwhile gets nothing
        std::erase_if(late, [&](const ServoTarget& t) {
            for (int a = 0; a < kAxes; ++a)
                if (map_.axes[a].channel == t.channel) return releases_.released(a);
            return false;
        });
        const auto t = dialect_.encode_targets(late, 0);
        if (!late.empty()) bytes.insert(bytes.end(), t.begin(), t.end());
    }
    send(bytes, now_us);
}

void ServoCard::take_feedback(int axis, const ServoReading& reading, std::int64_t now_us, const AskedServo* asked) {
    Value& v = values_[kFeedback][axis];
    const AxisMap& m = map_.axes[axis];
    if (m.feedback == FeedbackSource::position) {
        int qus = 0;
        if (!take_position(axis, reading, now_us, &qus, asked)) return;
        v.value = static_cast<std::uint8_t>(value_for(m, qus));
    } else {
        count_answer({ServoQuestion::Kind::input, m.feedback_input}, reading.kind == ServoReading::Kind::value);
        if (reading.kind != ServoReading::Kind::value) return;
        v.value = static_cast<std::uint8_t>(reading.value);
    }
    v.valid = true;
}

bool ServoCard::take_position(int axis, const ServoReading& reading, std::int64_t now_us, int* qus,
                              const AskedServo* asked) {
    Servo& s = servos_[axis];
    const AxisMap& m = map_.axes[axis];
    const ServoQuestion question{ServoQuestion::Kind::position, m.channel};
    // asked earlier: the answer tells where the servo was then, toward the targets it then had
    const AskedServo then = asked ? *asked : AskedServo{s.check, s.to_qus, s.on_controller, s.sent_us, now_us, {}};
    const std::int64_t asked_us = then.asked_us;
    switch (reading.kind) {
    case ServoReading::Kind::value: {
        int at = reading.value;
        // a reading in the step of the target sent is that target: a resting servo reads as sent
        if (dialect_.position_step_us > 0 && then.on_controller) {
            const int step_qus = dialect_.position_step_us * kQuartersPerUs;
            const int sent = static_cast<int>(std::lround(then.target_qus));
            if (sent / step_qus == at / step_qus) at = sent;
        }
        const auto [low, high] = answer_range(axis);
        if (!then.check.possible(at, asked_us, low, high, m.speed_us_per_s)) {
            suspects_.push_back({m.channel, at});  // a miss, unless an error the controller reports explains it
            return false;
        }
        count_answer(question, true);
        // on from there, toward the targets sent since
        PositionCheck check = then.check;
        check.good(at, asked_us);
        for (double t : then.targets_after) check.target(t);
        s.check = check;
        s.read_qus = at;
        s.read_us = asked_us;
        // back inside its axis's range once the program drives it again
        const int ends[2] = {pulse_for(m, 0), pulse_for(m, kAxisMax)};
        if (!s.held && !s.parked && at >= std::min(ends[0], ends[1]) && at <= std::max(ends[0], ends[1])) s.off_map = false;
        if (qus) *qus = at;
        return true;
    }
    case ServoReading::Kind::no_pulse:
        // the servo is off (after an error, a power loss, or never driven): it stays so until
        // the user re-engages it
        count_answer(question, true);
        s.known = false;
        s.check.forget();
        if (connecting_) {
            release(axis, no_pulse_cause_);
        } else if (then.on_controller && asked_us - then.sent_us >= kPulseFrameUs && !releases_.released(axis)) {
            // released once the error register has had its say on why (settle_suspects)
            pulse_lost_.push_back(axis);
        }
        return false;
    case ServoReading::Kind::impossible:
        count_answer(question, false);
        return false;
    }
    return false;
}

void ServoCard::aim(int axis, double qus) {
    servos_[axis].check.target(qus);
    if (posted_) posted_->servo[axis].targets_after.push_back(qus);
}

void ServoCard::release(int axis, const std::string& cause) {
    if (!releases_.release(axis, cause)) return;
    just_released_.push_back(axis);
    ++epoch_;
}

bool ServoCard::group_pending() const {
    return std::any_of(std::begin(servos_), std::end(servos_), [](const Servo& s) { return s.changed; });
}

void ServoCard::tick(std::int64_t now_us) {
    ticked_ = true;
    retry(now_us);
    if (!answering_ || group_pending()) return;
    pace(now_us);
    check_errors(now_us);
    if (!engage_wanted_.empty()) engage_released(now_us);
    send_holds(now_us);
    watch_positions(now_us);
}

void ServoCard::say_released() {
    if (just_released_.empty()) return;
    std::sort(just_released_.begin(), just_released_.end());
    say("axis " + axis_list(just_released_) + " released (" + releases_.text_of(just_released_.front()) +
        "): armpanel sends " + (just_released_.size() > 1 ? "them" : "it") + " no target until you re-engage " +
        (just_released_.size() > 1 ? "them" : "it") + " (" + kEngageHow + ")");
    just_released_.clear();
}

void ServoCard::engage_released(std::int64_t now_us) {
    std::vector<int> axes;
    for (int a : engage_wanted_)
        if (releases_.released(a)) axes.push_back(a);
    engage_wanted_.clear();
    if (axes.empty()) return;
    std::vector<ServoQuestion> questions;
    for (int a : axes) questions.push_back({ServoQuestion::Kind::position, map_.axes[a].channel});
    const Exchange e = ask(std::move(questions), now_us);
    if (!answering_ || !e.answered) return;  // nothing is re-engaged unseen: the user asks again
    // a servo whose place is unknown jumps to its target: said first, and engaged only when the
    // user asks again within kJumpConfirmUs
    const bool jump_confirmed = now_us < jump_confirm_until_us_;
    std::vector<int> engaged, jumping, waiting;
    std::vector<ServoTarget> where_they_are;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const int a = axes[i];
        Servo& s = servos_[a];
        const AxisMap& m = map_.axes[a];
        const Value& input = values_[kFeedback][a];
        int qus = 0;
        if (take_position(a, e.readings[i], now_us, &qus)) {
            s.known = true;  // driven after all: the controller moves it from there
            s.from_qus = s.to_qus = qus;
        } else if (m.feedback == FeedbackSource::input && input.valid) {
            // its potentiometer says where it is: a first target there moves nothing
            const int at = pulse_for(m, input.value);
            where_they_are.push_back({m.channel, at, 0});
            aim(a, at);
            s.known = true;
            s.from_qus = s.to_qus = at;
        } else if (jump_confirmed) {
            s.known = false;
            jumping.push_back(a);
        } else {
            waiting.push_back(a);
            continue;
        }
        s.moving = false;
        s.target_due = false;
        s.on_controller = false;
        s.changed = true;
        s.held = s.parked = false;  // to the program's pose, as any engaged servo
        engaged.push_back(a);
    }
    settle_suspects(now_us);
    if (!waiting.empty()) {
        jump_confirm_until_us_ = now_us + kJumpConfirmUs;
        say("axis " + axis_list(waiting) + (waiting.size() > 1 ? " get" : " gets") +
            " no pulse, and the controller cannot know where a servo with no pulse is: " +
            (waiting.size() > 1 ? "they would jump" : "it would jump") +
            " to the target at the servo's own speed; engage again within " +
            std::to_string(kJumpConfirmUs / 1'000'000) + " s (" + kEngageHow + ") to engage " +
            (waiting.size() > 1 ? "them" : "it") + " anyway");
    } else {
        jump_confirm_until_us_ = 0;
    }
    if (engaged.empty()) return;
    releases_.engage(engaged);
    if (!jumping.empty())
        say("axis " + axis_list(jumping) + (jumping.size() > 1 ? " get" : " gets") +
            " no pulse, and the controller cannot know where a servo with no pulse is: " +
            (jumping.size() > 1 ? "they jump" : "it jumps") + " to the target at the servo's own speed");
    say("axis " + axis_list(engaged) + (engaged.size() > 1 ? " are" : " is") + " engaged again");
    // a controller that lost its power lost the limits with it: they go out before any target
    send_limits(now_us, engaged);
    if (!where_they_are.empty()) send(dialect_.encode_targets(where_they_are, 0), now_us);
    flush(now_us);
}

void ServoCard::watch_positions(std::int64_t now_us) {
    bool moving[kAxes];
    for (int a = 0; a < kAxes; ++a) {
        const Servo& s = servos_[a];
        moving[a] = s.on_controller && s.moving &&
                    now_us - s.start_us < static_cast<std::int64_t>(plans_->servo[a].arrive_s * 1e6);
    }
    const std::vector<int> axes = watch_.due(now_us, moving);
    if (axes.empty() || !answering_) return;
    std::vector<ServoQuestion> questions;
    for (int a : axes) questions.push_back({ServoQuestion::Kind::position, map_.axes[a].channel});
    const Exchange e = ask(std::move(questions), now_us);
    if (!e.answered) return;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const int a = axes[i];
        if (map_.axes[a].feedback == FeedbackSource::position)
            take_feedback(a, e.readings[i], now_us);
        else
            take_position(a, e.readings[i], now_us);
    }
    settle_suspects(now_us);
    flush(now_us);
}

void ServoCard::flush(std::int64_t now_us) {
    say_released();
    if (!answering_) return;
    if (!group_pending()) return;
    check_errors_before_targets(now_us);
    if (!answering_) return;
    std::vector<int> group;
    for (int a = 0; a < kAxes; ++a) {
        Servo& s = servos_[a];
        if (!s.changed) continue;
        if (releases_.released(a)) {
            s.changed = false;  // sent nothing until the user re-engages it
            continue;
        }
        if (s.held) {  // sent again as the hold it is, slowly
            s.changed = false;
            s.hold_due = true;
            continue;
        }
        group.push_back(a);
    }
    if (group.empty()) {
        send_holds(now_us);
        return;
    }
    std::vector<ServoMove> moves;
    for (int a : group) {
        const Servo& s = servos_[a];
        if (!s.known) continue;  // driven, not yet read: the controller limits it from where it is
        const double to = s.parked ? s.hold_qus : pulse_for(map_.axes[a], s.output);
        const double way = to - at_qus(a, now_us);
        // a servo on its way the same way goes on from its speed
        const bool onward = s.moving && way * (s.to_qus - s.from_qus) > 0;
        const double speed_now =
            onward ? planned_speed(plans_->servo[a], static_cast<double>(now_us - s.start_us) / 1e6) : 0;
        moves.push_back({way / kQuartersPerUs, limits_of(map_.axes[a]), speed_now});
    }
    // speeds change on the way at the card's next access or tick; a late target only where the
    // back end's tick is sure to send it
    const GroupPlan plan = plan_group(moves, map_.move_ms, dialect_.units, ticked_ ? OnTheWay::starts : OnTheWay::speeds);
    std::vector<std::uint8_t> bytes;
    std::vector<ServoTarget> targets;
    std::size_t k = 0;
    for (int a : group) {
        Servo& s = servos_[a];
        const AxisMap& m = map_.axes[a];
        const int to = s.parked ? s.hold_qus : pulse_for(m, s.output);
        const double from = at_qus(a, now_us);
        ServoPlan& p = plans_->servo[a];
        if (s.known) {
            p = plan.servos[k++];
        } else {
            p = plan_group({{0, limits_of(m)}}, 0, dialect_.units).servos[0];  // a jump: at its own limit after
        }
        const int told = p.speeds.front().told;
        if (dialect_.has_speed_commands && (p.distance > 0 || !s.known) && told != s.speed_units && p.start_s <= 0) {
            const auto c = dialect_.encode_speed(m.channel, told);
            bytes.insert(bytes.end(), c.begin(), c.end());
            s.speed_units = told;
        }
        s.from_qus = s.known ? from : to;
        s.to_qus = to;
        aim(a, to);
        s.start_us = now_us;
        s.moving = s.known && p.distance > 0;
        s.next_step = 1;
        s.target_due = s.moving && p.start_s > 0;
        if (!s.target_due) targets.push_back({m.channel, to, dialect_.has_speed_commands ? 0 : told});
        s.known = true;
        s.changed = false;
        s.on_controller = true;
        s.sent_us = now_us;
    }
    const auto t = dialect_.encode_targets(targets, moves.empty() ? 0 : plan.group_ms);
    if (!targets.empty()) bytes.insert(bytes.end(), t.begin(), t.end());
    send(bytes, now_us);
    send_holds(now_us);
}

bool ServoCard::check_errors(std::int64_t now_us) {
    if (!answering_ || dialect_.error_names.empty() || now_us < errors_at_us_ || checking_errors_) return false;
    errors_at_us_ = now_us + kErrorCheckPeriodUs;
    checking_errors_ = true;
    const bool found = check_error_register(now_us);
    checking_errors_ = false;
    return found;
}

bool ServoCard::check_error_register(std::int64_t now_us) {
    const Exchange e = ask({ServoQuestion{ServoQuestion::Kind::errors, 0}}, now_us);
    if (!e.answered) return false;
    return take_errors(e.readings[0].value, now_us);
}

bool ServoCard::take_errors(int bits, std::int64_t now_us) {
    errors_read_us_ = now_us;
    if (bits == 0) return false;
    ++epoch_;  // the servos may have gone home or off since anything asked before
    std::string first;
    for (std::size_t b = 0; b < dialect_.error_names.size(); ++b)
        if (bits & (1 << b)) {
            if (first.empty()) first = dialect_.error_names[b];
            say_once("error " + std::to_string(b), "the servo controller on " + name_ + " reports a " +
                                                       std::string(dialect_.error_names[b]));
        }
    // after an error the controller may have sent its servos home or off: the ones it switched
    // off stay released, the others are sent back
    no_pulse_cause_ = first.empty() ? "off after a controller error" : "off after a " + first.substr(0, first.find(" ("));
    for (Servo& s : servos_) s.check.forget();  // sent home, or off: anywhere it could be sent
    connecting_ = true;
    read_positions(now_us);
    connecting_ = false;
    no_pulse_cause_.clear();
    for (Servo& s : servos_) s.on_controller = false;
    for (Servo& s : servos_) s.changed = s.written;
    flush(now_us);
    return true;
}

void ServoCard::connect(std::int64_t now_us) {
    link_.discard_input();
    posted_.reset();
    ++epoch_;
    line_free_us_ = now_us;
    for (auto& reg : values_)
        for (Value& v : reg) v.fresh = false;
    for (Servo& s : servos_) {
        s.on_controller = false;
        s.speed_units = -1;
        s.check.forget();  // a controller set up again: its servos may stand anywhere
    }
    errors_at_us_ = now_us;
    if (!dialect_.connect_question.empty() && send({dialect_.connect_question.begin(), dialect_.connect_question.end()}, now_us)) {
        // answered only by a controller of the factory device number; else the usual question
        std::uint8_t answer[2];
        if (link_.receive(answer, sizeof answer, static_cast<unsigned>(answer_ms_)) == sizeof answer) {
            errors_at_us_ = now_us + kErrorCheckPeriodUs;
            checking_errors_ = true;
            take_errors(answer[0] | answer[1] << 8, now_us);
            checking_errors_ = false;
        }
    }
    check_errors(now_us);
    send_limits(now_us);
    no_pulse_cause_ = connected_once_ ? "no pulse since the controller came back" : "no pulse at start";
    connecting_ = true;
    read_positions(now_us);
    connecting_ = false;
    no_pulse_cause_.clear();
    connected_once_ = true;
    if (!answering_) return;
    // the first reading of an input after power-up is no valid data: taken and dropped
    if (dialect_.first_input_reading_void) {
        std::vector<ServoQuestion> inputs;
        for (int a = 0; a < kAxes; ++a) {
            if (map_.axes[a].feedback == FeedbackSource::input)
                inputs.push_back({ServoQuestion::Kind::input, map_.axes[a].feedback_input});
            if (map_.teach[a].wired) inputs.push_back({ServoQuestion::Kind::input, map_.teach[a].input});
        }
        if (!inputs.empty()) ask(inputs, now_us);
    }
    for (Servo& s : servos_) s.changed = s.written;
    flush(now_us);
}

void ServoCard::send_limits(std::int64_t now_us) {
    std::vector<int> axes;
    for (int a = 0; a < kAxes; ++a) axes.push_back(a);
    send_limits(now_us, axes);
}

void ServoCard::send_limits(std::int64_t now_us, const std::vector<int>& axes) {
    if (!dialect_.has_speed_commands) return;
    std::vector<std::uint8_t> bytes;
    for (int a : axes) {
        const AxisMap& m = map_.axes[a];
        const int speed = speed_units_of(m.speed_us_per_s, dialect_.units);
        auto c = dialect_.encode_speed(m.channel, speed);
        bytes.insert(bytes.end(), c.begin(), c.end());
        servos_[a].speed_units = speed;
        if (dialect_.has_accel) {
            c = dialect_.encode_accel(m.channel, accel_units_of(m.accel_us_per_s2, dialect_.units));
            bytes.insert(bytes.end(), c.begin(), c.end());
        }
    }
    send(bytes, now_us);
}

void ServoCard::read_positions(std::int64_t now_us) {
    std::vector<ServoQuestion> questions;
    for (const AxisMap& m : map_.axes) questions.push_back({ServoQuestion::Kind::position, m.channel});
    const Exchange e = ask(questions, now_us);
    for (int a = 0; a < kAxes; ++a) {
        Servo& s = servos_[a];
        int qus = 0;
        s.known = e.answered && take_position(a, e.readings[static_cast<std::size_t>(a)], now_us, &qus);
        if (!s.known) continue;
        s.from_qus = s.to_qus = qus;
        s.moving = false;
        s.target_due = false;
    }
    settle_suspects(now_us);
}

// Failure has already gone through lose when this returns false, so callers need only stop. No
// bytes counts as success.
bool ServoCard::send(const std::vector<std::uint8_t>& bytes, std::int64_t now_us) {
    if (bytes.empty()) return true;
    // Estimates when the line falls idle: free at 1000 us with 600 us of new bytes sent at 400
    // gives 1600, but sent at 5000 gives 5600. ask adds what is left of this to its wait.
    line_free_us_ = std::max(line_free_us_, now_us) + line_time_us(bytes.size(), baud_);
    if (link_.send(bytes.data(), bytes.size())) return true;
    lose(now_us);
    return false;
}

void ServoCard::lose(std::int64_t now_us) {
    if (answering_)
        say("the servo controller on " + name_ + " stopped answering; its reads keep their last values, trying again every second");
    answering_ = false;
    misses_ = 0;
    posted_.reset();  // its answer went with the link
    ++epoch_;
    link_.close();
    retry_at_us_ = now_us + kReopenPeriodUs;
}

// Checks the number of bytes answered, not what they say. It uses the link directly because a
// failure in ask could lead to lose, while here retry closes the link itself.
bool ServoCard::probe() {
    const ServoQuery q = dialect_.encode_questions({ServoQuestion{ServoQuestion::Kind::position, map_.axes[0].channel}});
    std::vector<std::uint8_t> answer(q.answer_bytes);
    link_.discard_input();
    return link_.send(q.bytes.data(), q.bytes.size()) &&
           link_.receive(answer.data(), answer.size(), static_cast<unsigned>(answer_ms_)) == static_cast<long>(answer.size());
}

// Called at the start of each read and write, and cheap until the next attempt is due. The time is
// moved on first, so a failed attempt waits a full period too.
void ServoCard::retry(std::int64_t now_us) {
    if (answering_ || now_us < retry_at_us_) return;
    retry_at_us_ = now_us + kReopenPeriodUs;
    std::string error;
    if (!link_.open(error)) return;
    // one question shows whether the controller answers again
    if (!find_rate() || !probe()) {
        link_.close();
        return;
    }
    // Must be set before connect, whose error check and flush do nothing while it is false.
    answering_ = true;
    misses_ = 0;
    say("the servo controller on " + name_ + " answers again");
    connect(now_us);
}

void ServoCard::say(const std::string& text) const {
    if (report_) {
        report_(text);
    } else {
        std::fprintf(stderr, "armpanel: %s\n", text.c_str());
    }
}

// The kind, not the text, decides what counts as a repeat, so a message whose numbers change is
// still told once.
void ServoCard::say_once(const std::string& kind, const std::string& text) {
    if (said_.insert(kind).second) say(text);
}

}  // namespace armpanel
