// The servo card's hold when the program ends (servo_card.h): every servo that may be on its way
// is sent where it is as its target, so that it stops there and stays driven; a servo at rest at
// its target is held by the target it has and is asked and sent nothing. Where a servo is comes
// from the answer asked ahead when one is on its way on a slow line (taking it is shorter than a
// new exchange), else from a question asked now, and is carried on by its planned move to the moment the hold
// reaches the controller.
#include <algorithm>
#include <cmath>

#include "backends/servocard/servo_card.h"
#include "backends/servocard/servo_plans.h"

namespace armpanel {
namespace {

// An answer asked ahead stands for the hold when asked at most this long before: within a pass
// (54 ms) and what a slow one adds. Older (the program read nothing for a while, as in a question
// box), the servos are asked again: the hold carries a reading on by the plan no longer than this
// and the hold's own time on the line.
constexpr std::int64_t kHoldAnswerStandsUs = 100'000;
// Where asking the same questions again takes no longer than this (a fast line), they are asked
// again: a reading carried on by the plan is only as good as the host's idea of when the
// controller took it, and a fresh one needs carrying on for no more than its own exchange.
constexpr std::int64_t kAskAgainAtMostUs = 10'000;

// When the controller takes the first of a command's parts, of the bytes `whole` put on the line
// from start_us: once their own bytes are in where each part stands alone (their encoding begins
// the whole's: the binary protocol's questions and targets), at the end where the line ends them
// all (the ASCII protocol's).
std::int64_t taken_at(const std::vector<std::uint8_t>& whole, const std::vector<std::uint8_t>& first,
                      std::int64_t start_us, int baud) {
    const bool alone = first.size() <= whole.size() && std::equal(first.begin(), first.end(), whole.begin());
    return start_us + line_time_us(alone ? first.size() : whole.size(), baud);
}

// When the controller answers question i of those put on the line from start_us.
std::int64_t answered_at(const ServoDialect& d, const std::vector<ServoQuestion>& questions, std::size_t i,
                         std::int64_t start_us, int baud) {
    return taken_at(d.encode_questions(questions).bytes,
                    d.encode_questions({questions.begin(), questions.begin() + static_cast<long>(i) + 1}).bytes,
                    start_us, baud);
}

// When the answers to the questions put on the line from start_us are all in: the last one's
// bytes after it where each question stands alone, every answer after the line's end where not.
std::int64_t answers_in_at(const ServoDialect& d, const std::vector<ServoQuestion>& questions, std::int64_t start_us,
                           int baud) {
    const ServoQuery whole = d.encode_questions(questions);
    const std::int64_t last_us = answered_at(d, questions, questions.size() - 1, start_us, baud);
    // (with one question both come to the same)
    const bool alone = answered_at(d, questions, 0, start_us, baud) < last_us;
    return last_us + line_time_us(alone ? d.answer_bytes(questions.back().kind) : whole.answer_bytes, baud);
}

}  // namespace

std::int64_t ServoCard::arrive_us(int axis) const {
    const Servo& s = servos_[axis];
    return s.start_us + (s.moving ? static_cast<std::int64_t>(std::ceil(plans_->servo[axis].arrive_s * 1e6)) : 0);
}

bool ServoCard::resting(int axis) const {
    const Servo& s = servos_[axis];
    if (!s.on_controller || !s.known || s.target_due) return false;
    // read at its target once its move had had its time, and sent nothing since
    return s.read_us >= arrive_us(axis) && s.read_us >= s.sent_us && std::abs(s.read_qus - s.to_qus) < 1;
}

void ServoCard::hold_still(std::int64_t now_us) {
    for (Servo& s : servos_) s.changed = s.hold_due = false;
    if (!answering_) return;
    // the answer on its way: its positions are where the servos stood when the question's last
    // byte reached the controller, unless a target went out after the asking
    std::int64_t ahead_asked_us = -1, free_us = std::max(now_us, line_free_us_);
    std::int64_t ahead_read_us[kAxes] = {};
    bool aimed_since[kAxes] = {};
    if (posted_) {
        const Posted& p = *posted_;
        const std::int64_t start_us = p.answer_in_us - line_time_us(p.answer_bytes, baud_) -
                                      line_time_us(dialect_.encode_questions(p.questions).bytes.size(), baud_);
        const bool slow_line = answers_in_at(dialect_, p.questions, 0, baud_) > kAskAgainAtMostUs;
        if (p.reg == kFeedback && slow_line && now_us - p.asked_us <= kHoldAnswerStandsUs) {
            ahead_asked_us = p.asked_us;
            for (std::size_t i = 0; i < p.channels.size(); ++i)
                ahead_read_us[p.channels[i]] = answered_at(dialect_, p.questions, i, start_us, baud_);
        }
        for (int a = 0; a < kAxes; ++a) aimed_since[a] = !p.servo[a].targets_after.empty();
        free_us = std::max(free_us, answers_in_at(dialect_, p.questions, start_us, baud_));
    }
    take_posted(now_us);
    if (!answering_) return;
    // an error since that answer was asked may have switched servos off or sent them home: where
    // the controller keeps an error register it is read first, and an error found (or no answer)
    // leaves the servos to be asked again
    auto by_ahead = [&](int a) {
        return !releases_.released(a) && !resting(a) && ahead_asked_us >= 0 && servos_[a].read_us == ahead_asked_us &&
               !aimed_since[a];
    };
    bool any_by_ahead = false;
    for (int a = 0; a < kAxes; ++a) any_by_ahead = any_by_ahead || by_ahead(a);
    if (any_by_ahead && !dialect_.error_names.empty()) {
        const unsigned epoch = epoch_;
        const std::vector<ServoQuestion> errors{{ServoQuestion::Kind::errors, 0}};
        free_us = answers_in_at(dialect_, errors, free_us, baud_);
        checking_errors_ = true;
        const Exchange e = ask(errors, now_us);
        if (answering_ && e.answered) take_errors(e.readings[0].value, now_us);
        checking_errors_ = false;
        if (!answering_) return;
        say_released();
        if (!e.answered || epoch_ != epoch) ahead_asked_us = -1;
    }
    std::vector<int> held, asked;
    std::vector<ServoQuestion> questions;
    int read_qus[kAxes] = {};
    std::int64_t read_us[kAxes] = {};
    bool read[kAxes] = {};
    for (int a = 0; a < kAxes; ++a) {
        const Servo& s = servos_[a];
        if (releases_.released(a)) continue;
        if (resting(a)) continue;  // held by the target it has
        if (by_ahead(a)) {
            read[a] = true;
            read_qus[a] = s.read_qus;
            read_us[a] = ahead_read_us[a];
        } else {
            asked.push_back(a);
            questions.push_back({ServoQuestion::Kind::position, map_.axes[a].channel});
        }
    }
    if (!questions.empty()) {
        const std::int64_t start_us = free_us;
        free_us = answers_in_at(dialect_, questions, start_us, baud_);
        const Exchange e = ask(questions, now_us);
        if (!answering_) return;
        for (std::size_t i = 0; i < asked.size(); ++i) {
            const int a = asked[i];
            if (e.answered && take_position(a, e.readings[i], now_us, &read_qus[a])) {
                read[a] = true;
                read_us[a] = answered_at(dialect_, questions, i, start_us, baud_);
            }
        }
    }
    std::vector<int> sent;
    std::vector<ServoTarget> holds;
    for (int a = 0; a < kAxes; ++a) {
        const Servo& s = servos_[a];
        if (releases_.released(a)) continue;
        if (resting(a)) {  // also one just read at its target
            held.push_back(a);
            continue;
        }
        if (!read[a]) {
            // no reading: where its paced move has taken it by now, if the card sent it one
            if (!s.on_controller || !s.known) continue;
            read_qus[a] = static_cast<int>(std::lround(at_qus(a, now_us)));
            read_us[a] = now_us;
        }
        // the ASCII reading is good to its 10 us step: what is left is gone at the servo's limit
        holds.push_back({map_.axes[a].channel, read_qus[a], dialect_.has_speed_commands ? 0 : map_.axes[a].speed_us_per_s});
        sent.push_back(a);
    }
    if (!holds.empty()) {
        // a servo on its way goes on until its hold is on the line: it is held where its move
        // will have taken it by then
        const std::vector<std::uint8_t> whole = dialect_.encode_targets(holds, 0);
        std::vector<ServoTarget> moved = holds;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const int a = sent[i];
            const Servo& s = servos_[a];
            const std::int64_t hold_us =
                taken_at(whole, dialect_.encode_targets({holds.begin(), holds.begin() + static_cast<long>(i) + 1}, 0),
                         free_us, baud_);
            if (s.on_controller && s.known)
                moved[i].pulse_qus += static_cast<int>(std::lround(at_qus(a, hold_us) - at_qus(a, read_us[a])));
        }
        holds = std::move(moved);
        send(dialect_.encode_targets(holds, 0), now_us);
        link_.drain();
        held.insert(held.end(), sent.begin(), sent.end());
    }
    if (held.empty()) return;
    std::sort(held.begin(), held.end());
    say("axis " + axis_list(held) + (held.size() > 1 ? " are" : " is") + " held where " +
        (held.size() > 1 ? "they are" : "it is") + ", driven");
}

}  // namespace armpanel
