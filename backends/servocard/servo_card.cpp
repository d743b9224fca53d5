#include "backends/servocard/servo_card.h"

#include <cstdio>

#include "platform/card_registers.h"

namespace armpanel {

ServoCard::ServoCard(ServoProtocol protocol, const ServoMap& map, SerialLink& link, std::string name, Report report)
    : protocol_(protocol), map_(map), link_(link), name_(std::move(name)), report_(std::move(report)) {
    for (int a = 0; a < kServoAxes; ++a) {
        outputs_[a] = kServoStartValue;
        values_[kTeach][a] = map_.teach[a].wired ? kServoStartValue : kTeachUnwired;
        values_[kFeedback][a] = kServoStartValue;
    }
}

bool ServoCard::start(std::string& error) { return link_.open(error); }

void ServoCard::write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) {
    retry(now_us);
    if (segment != kCardSegment) return;
    if (offset >= kCardOutputs && offset < kCardOutputs + kServoAxes) {
        const int axis = static_cast<int>(offset - kCardOutputs);
        outputs_[axis] = value;
        written_[axis] = true;
        if (answering_) send_target(axis, now_us);
    } else if (offset == kCardSelect) {
        select_ = value;
    } else if (offset == kCardTrigger) {
        trigger(now_us);
    }
}

std::uint8_t ServoCard::read(unsigned segment, unsigned offset, std::int64_t now_us) {
    retry(now_us);
    if (segment != kCardSegment) return kCardNoChannel;
    Register r;
    if (offset == kCardSimulatorValue) {
        r = kTeach;
    } else if (offset == kCardFeedbackValue) {
        r = kFeedback;
    } else {
        return kCardNoChannel;
    }
    Pending& p = pending_[r];
    if (p.channel >= kServoAxes) return kCardNoChannel;
    if (p.stale && answering_) {
        if (!p.asked) ask(r, now_us);
        if (p.asked) collect(now_us);
    }
    p.stale = false;
    return values_[r][p.channel];
}

void ServoCard::trigger(std::int64_t now_us) {
    out_ = 0;
    pending_[kTeach] = Pending{false, true, simulator_channel(select_)};
    pending_[kFeedback] = Pending{false, true, feedback_channel(select_)};
    if (!answering_) return;
    link_.discard_input();  // a late answer must not be taken for the next one
    // The feedback codes name the axis in bits 4..7, the teaching-device codes in bits 0..3; the
    // channel a code names is asked at once (code 0 names channel 0 of both), the other at its read.
    if (feedback_channel(select_) != 0 || select_ == 0) ask(kFeedback, now_us);
    if (simulator_channel(select_) != 0 || select_ == 0) ask(kTeach, now_us);
}

void ServoCard::ask(Register r, std::int64_t now_us) {
    Pending& p = pending_[r];
    if (p.channel >= kServoAxes || !answering_) return;
    ServoQuery q;
    if (r == kFeedback) {
        const AxisMap& axis = map_.axes[p.channel];
        if (axis.feedback == FeedbackSource::echo) {
            values_[r][p.channel] = outputs_[p.channel];
            p.stale = false;
            return;
        }
        p.answer = axis.feedback == FeedbackSource::position ? Answer::position : Answer::input;
        q = p.answer == Answer::position ? encode_position_query(protocol_, axis.channel)
                                         : encode_input_query(protocol_, axis.feedback_input);
    } else {
        const TeachMap& teach = map_.teach[p.channel];
        if (!teach.wired) {
            p.stale = false;
            return;
        }
        p.answer = Answer::input;
        q = encode_input_query(protocol_, teach.input);
    }
    p.answer_bytes = q.answer_bytes;
    if (!send(q.bytes, now_us)) return;
    p.asked = true;
    order_[out_++] = r;
}

void ServoCard::collect(std::int64_t now_us) {
    constexpr std::size_t kMostAnswerBytes = 2 * kRegisters;
    std::uint8_t answer[kMostAnswerBytes];
    std::size_t total = 0;
    for (int i = 0; i < out_; ++i) total += pending_[order_[i]].answer_bytes;
    const long got = link_.receive(answer, total, static_cast<unsigned>(map_.answer_ms));
    if (got != static_cast<long>(total)) {
        // the reads keep their last values; what comes late is dropped at the next trigger
        if (got < 0 || ++misses_ >= kMissesToLose) {
            lose(now_us);
        } else {
            settle_unanswered();
        }
        return;
    }
    misses_ = 0;
    const std::uint8_t* at = answer;
    for (int i = 0; i < out_; ++i) {
        Pending& p = pending_[order_[i]];
        const int value = p.answer == Answer::position
                              ? value_for(map_.axes[p.channel], decode_position_qus(protocol_, at))
                              : decode_input(protocol_, at);
        values_[order_[i]][p.channel] = static_cast<std::uint8_t>(value);
        at += p.answer_bytes;
        p.asked = false;
        p.stale = false;
    }
    out_ = 0;
}

void ServoCard::settle_unanswered() {
    out_ = 0;
    for (Pending& p : pending_) p.asked = p.stale = false;
}

bool ServoCard::send(const std::vector<std::uint8_t>& bytes, std::int64_t now_us) {
    if (link_.send(bytes.data(), bytes.size())) return true;
    lose(now_us);
    return false;
}

void ServoCard::send_target(int axis, std::int64_t now_us) {
    const AxisMap& m = map_.axes[axis];
    send(encode_target(protocol_, m.channel, pulse_for(m, outputs_[axis]), map_.move_ms), now_us);
}

void ServoCard::lose(std::int64_t now_us) {
    if (answering_)
        say("the servo controller on " + name_ + " stopped answering; its reads keep their last values, trying again every second");
    answering_ = false;
    misses_ = 0;
    settle_unanswered();
    link_.close();
    retry_at_us_ = now_us + kReopenPeriodUs;
}

void ServoCard::retry(std::int64_t now_us) {
    if (answering_ || now_us < retry_at_us_) return;
    retry_at_us_ = now_us + kReopenPeriodUs;
    std::string error;
    if (!link_.open(error)) return;
    // one question shows whether the controller answers again
    const ServoQuery probe = encode_position_query(protocol_, map_.axes[0].channel);
    std::uint8_t answer[2];
    if (!link_.send(probe.bytes.data(), probe.bytes.size()) ||
        link_.receive(answer, probe.answer_bytes, static_cast<unsigned>(map_.answer_ms)) != static_cast<long>(probe.answer_bytes)) {
        link_.close();
        return;
    }
    answering_ = true;
    say("the servo controller on " + name_ + " answers again");
    // the arm goes back to where the program last sent it
    for (int a = 0; a < kServoAxes && answering_; ++a)
        if (written_[a]) send_target(a, now_us);
}

void ServoCard::say(const std::string& text) const {
    if (report_) {
        report_(text);
    } else {
        std::fprintf(stderr, "armpanel: %s\n", text.c_str());
    }
}

}  // namespace armpanel
