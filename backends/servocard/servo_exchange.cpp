// The servo card's exchanges with the controller: questions put on the line and their answers
// taken, one exchange on the line at a time, and a register's questions asked ahead of its next
// read. At 9600 baud the six position questions and their answers take some 26 ms on the ASCII
// protocol; asked once a pass has read every channel, they are answered while the pass sends its
// targets and reads the teaching device, and the next read finds the answer in.
#include <algorithm>
#include <iterator>

#include "backends/servocard/servo_card.h"
#include "backends/servocard/version_probe.h"

namespace armpanel {
namespace {

constexpr std::size_t kMostExtraBytes = 256;  // read and dropped after an answer, at most

}  // namespace

bool ServoCard::post(Posted& p, std::int64_t now_us) {
    const ServoQuery q = dialect_.encode_questions(p.questions);
    link_.discard_input();  // a late answer must not be taken for this one
    const std::int64_t queued_us = std::max<std::int64_t>(0, line_free_us_ - now_us);
    p.answer_bytes = q.answer_bytes;
    p.wait_ms = static_cast<unsigned>(queued_us / 1000) + static_cast<unsigned>(answer_ms_);
    p.asked_us = now_us;
    p.epoch = epoch_;
    for (int a = 0; a < kAxes; ++a) {
        const Servo& s = servos_[a];
        p.servo[a] = AskedServo{s.check, s.to_qus, s.on_controller, s.sent_us, now_us, {}};
    }
    if (!send(q.bytes, now_us)) return false;
    p.answer_in_us = line_free_us_ + line_time_us(q.answer_bytes, baud_);
    return true;
}

ServoCard::Exchange ServoCard::collect(const Posted& p, std::int64_t now_us) {
    Exchange e;
    e.questions = p.questions;
    std::vector<std::uint8_t> answer(p.answer_bytes);
    // asked a while ago: the card's clock and the line's may have gone apart meanwhile (a wait
    // that ran the line's on), so the answer is given its answer time once more
    const unsigned wait_ms = p.wait_ms + (now_us > p.asked_us ? static_cast<unsigned>(answer_ms_) : 0);
    const long got = link_.receive(answer.data(), answer.size(), wait_ms);
    if (got < 0 || (got != static_cast<long>(answer.size()) && ++misses_ >= kMissesToLose)) {
        lose(now_us);
        return e;
    }
    if (got != static_cast<long>(answer.size())) {
        for (const ServoQuestion& question : e.questions) count_answer(question, false);
        return e;  // the registers keep their last values
    }
    misses_ = 0;
    // anything more than was asked for: the answers cannot be trusted to line up
    std::uint8_t extra[kMostExtraBytes];
    const long more = link_.receive(extra, sizeof extra, 0);
    if (more > 0) {
        std::vector<std::uint8_t> all = answer;
        all.insert(all.end(), extra, extra + more);
        while (link_.receive(extra, sizeof extra, 0) > 0) {
        }
        if (is_text_line(all.data(), all.size()))
            say_once("text", "the servo controller on " + name_ +
                                 " answered with text where it should answer bytes; such answers are dropped");
        else
            say_once("extra", "the servo controller on " + name_ +
                                  " answered more bytes than it was asked for; such answers are dropped");
        return e;
    }
    const std::uint8_t* at = answer.data();
    for (const ServoQuestion& question : e.questions) {
        const ServoReading reading = dialect_.decode(question, at);
        at += dialect_.answer_bytes(question.kind);
        if (reading.kind == ServoReading::Kind::impossible) {
            const bool pulse = question.kind == ServoQuestion::Kind::position;
            say_once(pulse ? "impossible pulse" : "impossible input",
                     "the servo controller on " + name_ + " answered " +
                         (pulse ? "a pulse of " + std::to_string(reading.value / kQuartersPerUs) + " us"
                                : "an input reading of " + std::to_string(reading.value)) +
                         ", which cannot be; such answers are dropped");
        }
        e.readings.push_back(reading);
    }
    e.answered = true;
    return e;
}

ServoCard::Exchange ServoCard::ask(std::vector<ServoQuestion> questions, std::int64_t now_us) {
    take_posted(now_us);
    Posted p;
    p.questions = std::move(questions);
    if (!answering_ || !post(p, now_us)) {
        Exchange e;
        e.questions = std::move(p.questions);
        return e;
    }
    return collect(p, now_us);
}

void ServoCard::take_posted(std::int64_t now_us, Register only) {
    if (!posted_ || !answering_ || (only != kRegisters && posted_->reg != only)) return;
    const Posted p = std::move(*posted_);
    posted_.reset();
    const Exchange e = collect(p, now_us);
    if (answering_) take_readings(p, e, now_us);
}

void ServoCard::take_readings(const Posted& p, const Exchange& e, std::int64_t now_us) {
    // the error register first: an error it names may have sent the servos home or off, and
    // reading it cleared it
    if (p.errors && !e.answered) errors_at_us_ = now_us;  // read again at the next check
    if (p.errors && e.answered) {
        const bool checking = checking_errors_;
        checking_errors_ = true;  // what the register's answer asks is not asked again
        take_errors(e.readings.back().value, now_us);
        checking_errors_ = checking;
    }
    // an answer asked before a reconnect, a release or an error may show the servos as they no
    // longer are: dropped
    if (p.epoch == epoch_) {
        mark_asked(p.reg, p.asked_us, now_us);
        for (std::size_t i = 0; e.answered && i < p.channels.size(); ++i) {
            const int c = p.channels[i];
            const ServoReading& reading = e.readings[i];
            if (p.reg == kFeedback) {
                take_feedback(c, reading, now_us, &p.servo[c]);
            } else if (reading.kind == ServoReading::Kind::value) {
                count_answer(e.questions[i], true);
                values_[p.reg][c].value = static_cast<std::uint8_t>(reading.value);
                values_[p.reg][c].valid = true;
            }
        }
        settle_suspects(now_us);
    }
}

void ServoCard::mark_asked(Register r, std::int64_t asked_us, std::int64_t now_us) {
    asked_us_[r] = asked_us;
    taken_us_[r] = now_us;
    for (int c = 0; c < kAxes; ++c) {
        Value& v = values_[r][c];
        v.fresh = true;
        if (r == kFeedback && map_.axes[c].feedback == FeedbackSource::echo) {
            v.value = servos_[c].output;
            v.valid = true;
        }
    }
}

std::vector<ServoCard::Posted> ServoCard::register_questions(Register r, std::int64_t now_us) {
    Posted kinds[2];  // positions, inputs
    for (int c = 0; c < kAxes; ++c) {
        ServoQuestion q{ServoQuestion::Kind::input, 0};
        if (r == kFeedback) {
            const AxisMap& axis = map_.axes[c];
            if (axis.feedback == FeedbackSource::echo) continue;
            q = axis.feedback == FeedbackSource::position ? ServoQuestion{ServoQuestion::Kind::position, axis.channel}
                                                          : ServoQuestion{ServoQuestion::Kind::input, axis.feedback_input};
        } else {
            if (!map_.teach[c].wired) continue;
            q = ServoQuestion{ServoQuestion::Kind::input, map_.teach[c].input};
        }
        Posted& p = kinds[q.kind == ServoQuestion::Kind::position ? 0 : 1];
        p.questions.push_back(q);
        p.channels.push_back(c);
    }
    // the program's own questions watch the servos when they ask every servo's pulse
    const bool every_pulse = std::all_of(std::begin(map_.axes), std::end(map_.axes),
                                         [](const AxisMap& m) { return m.feedback == FeedbackSource::position; });
    if (r == kFeedback && every_pulse && !kinds[0].questions.empty()) watch_.program_asked(now_us);
    std::vector<Posted> out;
    for (Posted& p : kinds) {
        if (p.questions.empty()) continue;
        p.reg = r;
        out.push_back(std::move(p));
    }
    return out;
}

void ServoCard::ask_ahead(Register r, std::int64_t now_us) {
    // two exchanges (positions and inputs) are asked at the read, one after the other
    std::vector<Posted> exchanges = register_questions(r, now_us);
    if (exchanges.size() != 1) return;
    take_posted(now_us);
    if (!answering_) return;
    Posted& p = exchanges[0];
    // the error register's question goes with the positions when its check falls due before they
    // are read (its protocol asks any questions in one exchange), so that the check waits for nothing
    if (r == kFeedback && !dialect_.error_names.empty() && !checking_errors_ && errors_at_us_ - now_us <= kAnswerStandsUs) {
        p.questions.push_back(ServoQuestion{ServoQuestion::Kind::errors, 0});
        p.errors = true;
        errors_at_us_ = now_us + kErrorCheckPeriodUs;
    }
    if (post(p, now_us)) posted_ = std::move(p);
}

void ServoCard::ask_register(Register r, std::int64_t now_us) {
    mark_asked(r, now_us, now_us);  // also where it asks nothing (every channel echoed or unwired)
    std::vector<Posted> exchanges = register_questions(r, now_us);
    if (exchanges.empty()) return;  // and then waits for no answer on its way
    take_posted(now_us);
    for (Posted& p : exchanges) {
        if (!answering_ || !post(p, now_us)) return;
        take_readings(p, collect(p, now_us), now_us);
    }
}

}  // namespace armpanel
