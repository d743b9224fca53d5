// The interface card's registers over a servo controller: a write to an axis output sends that
// axis's target, the trigger asks for the selected channels and the reads return the answers.
// The card never blocks for long: an answer is awaited at most the map's answer_ms. A controller
// that leaves kMissesToLose questions in a row unanswered, or whose link fails, is reported once;
// its reads then give the last values, its writes are dropped, and the link is opened again every
// kReopenPeriodUs of the access times received. A read whose answer is missing gives the last value.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backends/servocard/serial_link.h"
#include "backends/servocard/servo_map.h"
#include "platform/arm_readout.h"
#include "platform/card.h"

namespace armpanel {

constexpr std::int64_t kReopenPeriodUs = 1'000'000;
constexpr int kMissesToLose = 3;  // one late answer on a busy machine is not a lost controller
constexpr std::uint8_t kServoStartValue = 128;  // what reads give before any answer
constexpr char kServoTeachSource[] = "Teaching device: read from the controller's inputs (servo.txt)";

class ServoCard final : public CardWindow, public ArmReadout {
public:
    using Report = std::function<void(const std::string&)>;

    // `name` (the port) appears in the reports, which go to `report` (stderr when empty).
    ServoCard(ServoProtocol protocol, const ServoMap& map, SerialLink& link, std::string name, Report report = {});

    // Opens the link; false with the reason in error.
    bool start(std::string& error);

    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) override;
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) override;
    bool needs_real_spacing() const override { return false; }  // the serial line paces the controller

    bool answering() const { return answering_; }

    // The targets as sent, the positions as the controller last reported them.
    std::uint8_t sent_output(int axis) const override { return outputs_[axis]; }
    double seen_feedback(int axis) const override { return values_[kFeedback][axis]; }
    const char* teach_source() const override { return kServoTeachSource; }

private:
    enum Register { kTeach, kFeedback, kRegisters };
    enum class Answer { position, input };
    struct Pending {
        bool asked = false;   // a question is out for this register's channel
        bool stale = false;   // a trigger came since its value was last taken
        int channel = 0;      // axis or teaching-device channel named at the trigger
        Answer answer = Answer::position;
        std::size_t answer_bytes = 0;
    };

    void trigger(std::int64_t now_us);
    // Sends the question for register r's channel, or settles its value when none is needed.
    void ask(Register r, std::int64_t now_us);
    // Takes the answers to every question out, in the order they were asked.
    void collect(std::int64_t now_us);
    // Forgets the questions out: their registers give their last values.
    void settle_unanswered();
    bool send(const std::vector<std::uint8_t>& bytes, std::int64_t now_us);
    void send_target(int axis, std::int64_t now_us);
    void lose(std::int64_t now_us);
    void retry(std::int64_t now_us);
    void say(const std::string& text) const;

    ServoProtocol protocol_;
    ServoMap map_;
    SerialLink& link_;
    std::string name_;
    Report report_;

    std::uint8_t outputs_[kServoAxes];
    bool written_[kServoAxes] = {};
    std::uint8_t values_[kRegisters][kServoAxes];  // last value read per register and channel
    std::uint8_t select_ = 0;
    Pending pending_[kRegisters];
    Register order_[kRegisters] = {kTeach, kFeedback};  // the questions out, in the order asked
    int out_ = 0;
    bool answering_ = true;
    int misses_ = 0;  // questions in a row left unanswered
    std::int64_t retry_at_us_ = 0;
};

}  // namespace armpanel
