// The interface card's registers over a servo controller. Writes to the axis outputs are
// gathered into one group move a pass (sent at the last axis's write, or at the next other
// access): only the targets that changed, paced so that they all arrive together under each
// servo's speed and acceleration limits. A read asks once a pass, in one exchange, for every
// channel of its register; once a pass has read every channel, the next pass's questions go out
// at once, so that the line carries them during the pass's other waits and the next read finds
// the answer in. An answer that cannot be real is dropped and reported once, and the register
// keeps its last value. The card never blocks for long: an answer is awaited for the
// bytes still on the line plus the answer time (one asked ahead, from when it is taken, the answer
// time once more). A controller that leaves kMissesToLose exchanges
// in a row unanswered, or whose link fails, is reported once; its reads then keep their last
// values, its writes wait, and the link is opened again every kReopenPeriodUs.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backends/servocard/answer_check.h"
#include "backends/servocard/serial_link.h"
#include "backends/servocard/servo_map.h"
#include "backends/servocard/servo_release.h"
#include "backends/servocard/servo_watch.h"
#include "armio/arm_card.h"
#include "armio/arm_readout.h"
#include "armio/pulse_hold.h"
#include "platform/card.h"

namespace armpanel {

constexpr std::int64_t kReopenPeriodUs = 1'000'000;
// Under a second, so that an error is named within one with the host's idle wake-ups (55 ms).
constexpr std::int64_t kErrorCheckPeriodUs = 900'000;
constexpr std::int64_t kPulseFrameUs = 20'000;  // a servo takes a pulse every 20 ms
// A servo that would jump on Engage is engaged only by a second Engage within this time.
constexpr std::int64_t kJumpConfirmUs = 10'000'000;
// An answer stands for the reads of a pass when asked, or taken, at most this long before them:
// a pass's 54 ms waits and what a slow pass, or other work between passes, adds; older (the
// program read nothing for a while), it is asked again.
constexpr std::int64_t kAnswerStandsUs = 200'000;
constexpr int kMissesToLose = 3;  // one late answer on a busy machine is not a lost controller
constexpr char kServoTeachSource[] = "Teaching device: read from the controller's inputs (servo.txt)";
constexpr char kServoTeachUnwired[] = "Teaching device: none (servo.txt has no teach line)";

// A servo held for calibrating (PulseHold) gets the user's pulse itself, at most
// kCalibrationSlewUsPerS (or its own slower speed limit) and within kPulseMinUs..kPulseMaxUs,
// past its axis's pulse range, which is what a calibration finds; the program's writes to that
// axis are set aside meanwhile. Let go, it stays where it was put until the program writes that
// axis a value other than its last, which moves it from there at the axis's limits. A released
// servo is held by nothing; a reconnect or a controller error sends a held servo its hold again,
// slowly, and one let go where it was left.
class ServoCard final : public ArmCard, public ArmReadout, public PulseHold {
public:
    using Report = std::function<void(const std::string&)>;

    // `name` (the port) appears in the reports, which go to `report` (stderr when empty).
    ServoCard(ServoProtocol protocol, const ServoMap& map, SerialLink& link, std::string name, Report report = {});
    ~ServoCard() override;

    // Opens the link, finds the controller's rate where it offers several and servo.txt names
    // none, and sets the controller up; false with the reason in error when the link cannot open.
    bool start(std::string& error, std::int64_t now_us = 0);

    bool needs_real_spacing() const override { return false; }  // the serial line paces the controller
    // The reconnect tries, the error register, the watch of the positions and the corrections due
    // of the moves under way, on screens where the program asks nothing too; never in the middle
    // of a pass's group of targets.
    void tick(std::int64_t now_us) override;
    // When a correction of a move under way is next due (kNoTickDue: none).
    std::int64_t tick_due_us() const override;
    // The program ends: every servo that has a pulse and may be on its way gets where it is now
    // as its target, so it stops there and stays driven (one at rest at its target keeps it); a
    // pass's targets not yet sent are dropped (servo_quit_hold.cpp).
    void hold_still(std::int64_t now_us) override;

    bool answering() const { return answering_; }
    int baud() const { return baud_; }
    // The longest wait for an answer once the bytes before the question are out.
    int answer_ms() const { return answer_ms_; }

    // The targets as sent, the positions as the controller last reported them.
    std::uint8_t sent_output(int axis) const override { return servos_[axis].output; }
    double seen_feedback(int axis) const override { return feedback_value(axis); }
    // Only a potentiometer tells where a joint stands; a reported position is the pulse it was sent.
    bool measures(int axis) const override {
        return axis >= 0 && axis < kAxes && map_.axes[axis].feedback == FeedbackSource::input;
    }
    // Names the inputs only when servo.txt wires one; unwired channels read the centre.
    const char* teach_source() const override;
    std::string released_text() const override { return releases_.text(); }
    // The axes released now are engaged at the next tick (not those released after the asking).
    void engage() override { engage_wanted_ = releases_.axes(); }
    bool released(int axis) const { return releases_.released(axis); }

    PulseHold* pulse_hold() override { return this; }
    PulseRange hold_range(int) const override { return {kPulseMinUs, kPulseMaxUs}; }
    std::string hold_refused(int axis) const override;
    bool hold_pulse(int axis, double target_us, std::int64_t now_us, std::string& why) override;
    bool holding(int axis) const override { return servos_[axis].held && !releases_.released(axis); }
    std::optional<double> servo_pulse(int axis, std::int64_t now_us) override;
    // Asks the controller where the servo is (its own Min/Max may have stopped it short).
    std::optional<double> marked_pulse(int axis, std::int64_t now_us) override;
    void let_go(int axis, std::int64_t now_us) override;

private:
    enum Register { kTeach, kFeedback, kRegisters };

    // The program's accesses at the arm's level: every access first tries a lost link again;
    // any access but a target sends the group gathered so far.
    // every access: a lost controller tried again, the corrections due sent
    void reached(std::int64_t now_us) override;
    void write_command(int axis, std::uint8_t value, std::int64_t now_us) override;
    void other_write(DecodedAccess::Kind kind, std::int64_t now_us) override;
    void before_read(std::int64_t now_us) override;
    std::uint8_t read_position(int axis, std::int64_t now_us) override { return read_register(kFeedback, axis, now_us); }
    std::uint8_t read_teach(int channel, std::int64_t now_us) override { return read_register(kTeach, channel, now_us); }
    std::uint8_t read_register(Register r, int channel, std::int64_t now_us);
    struct Servo {
        std::uint8_t output = kAxisCentre;
        bool written = false;
        bool changed = false;        // to go out with the next group
        bool on_controller = false;  // the controller holds this output's target
        std::int64_t sent_us = 0;
        bool known = false;          // where the servo is (it takes pulses)
        double from_qus = 0, to_qus = 0;
        std::int64_t start_us = 0;
        bool moving = false;         // a planned move under way (its plan in plans_)
        std::size_t next_step = 1;   // its next speed change on the way
        bool target_due = false;     // its target goes out at the plan's start
        int speed_units = -1;        // the speed the controller holds (-1: unknown)
        PositionCheck check;         // whether an answer of its position can be true
        bool held = false;           // a calibration holds it: the program's writes are set aside
        bool hold_due = false;       // its hold goes out at the next chance
        bool parked = false;         // let go, it stays until the program writes something new
        bool off_map = false;        // a hold may have put it outside its axis's pulse range
        int hold_qus = 0;            // where it is held or was left
        int read_qus = 0;            // its last good position answer, and when
        std::int64_t read_us = -1;
    };
    struct Value {
        std::uint8_t value = kAxisCentre;
        bool valid = false;  // a reading came since the start
        bool fresh = false;  // asked since this channel was last read
    };
    struct Exchange {
        std::vector<ServoQuestion> questions;
        std::vector<ServoReading> readings;  // one per question when answered
        bool answered = false;
    };
    // A servo as it stood when its position was asked: an answer that comes later is judged by it.
    struct AskedServo {
        PositionCheck check;
        double target_qus = 0;
        bool on_controller = false;
        std::int64_t sent_us = 0;
        std::int64_t asked_us = 0;
        std::vector<double> targets_after;  // the targets sent to it since
    };
    // Questions on the line whose answer is collected later.
    struct Posted {
        Register reg = kFeedback;      // the register they read
        bool errors = false;           // the error register's question comes last
        std::vector<ServoQuestion> questions;
        std::vector<int> channels;     // the register's channel each question reads
        std::size_t answer_bytes = 0;
        unsigned wait_ms = 0;          // the longest wait for the answer, counted from its collection
        std::int64_t asked_us = 0;
        std::int64_t answer_in_us = 0;  // when the answer should be in, on the card's clock
        unsigned epoch = 0;
        AskedServo servo[kAxes];
    };

    // The exchanges (servo_exchange.cpp). One is on the line at a time: every exchange first takes
    // the answer still on its way, so that bytes never interleave, and an answer that does not
    // come is never taken for the next one's.
    // Sends the questions and takes their answers; a lost link or too many misses loses the controller.
    Exchange ask(std::vector<ServoQuestion> questions, std::int64_t now_us);
    // Puts the questions on the line; false when the link is lost.
    bool post(Posted& p, std::int64_t now_us);
    // Takes the answer to p, already on its way.
    Exchange collect(const Posted& p, std::int64_t now_us);
    // Takes the answer on its way (only if it reads register `only`, unless that is kRegisters).
    void take_posted(std::int64_t now_us, Register only = kRegisters);
    // The register's questions, one exchange a kind (positions apart from inputs).
    std::vector<Posted> register_questions(Register r, std::int64_t now_us);
    // The register's next questions put on the line, where one exchange asks them all; read at its next read.
    void ask_ahead(Register r, std::int64_t now_us);
    // The register's questions asked and answered now.
    void ask_register(Register r, std::int64_t now_us);
    // The register's channels count as asked at asked_us, their answer taken at now_us (the echoed
    // ones take the value sent).
    void mark_asked(Register r, std::int64_t asked_us, std::int64_t now_us);
    void take_readings(const Posted& p, const Exchange& e, std::int64_t now_us);
    void take_feedback(int axis, const ServoReading& reading, std::int64_t now_us, const AskedServo* asked = nullptr);
    // What a reading of the servo's own pulse says of the servo; true (and the pulse in qus) when
    // it is a good reading. An answer to a question asked earlier is judged as the servo stood then.
    bool take_position(int axis, const ServoReading& reading, std::int64_t now_us, int* qus = nullptr,
                       const AskedServo* asked = nullptr);
    // A target went out to the axis: the servo may be anywhere on its way there.
    void aim(int axis, double qus);
    void release(int axis, const std::string& cause);
    // Misses counted per question, in a row; named once when they reach kMissesToLose.
    void count_answer(const ServoQuestion& q, bool good);
    // Names the servos just found released, in one line.
    void say_released();
    // The user's re-engage: each released servo moves from where it is, at its limits, where that
    // is known; the others are named, and engaged (they jump) only by a second Engage.
    void engage_released(std::int64_t now_us);
    void watch_positions(std::int64_t now_us);
    bool group_pending() const;
    std::uint8_t feedback_value(int axis) const;
    // Sends the changed targets as one group move.
    void flush(std::int64_t now_us);
    // Sends the holds due: each from where the servo is, at the calibration's slew.
    void send_holds(std::int64_t now_us);
    // The pulses a position answer of the servo may lie within, in quarter-microseconds.
    std::pair<int, int> answer_range(int axis) const;
    // Sends what the moves under way have due by now: their speed changes and late targets.
    void pace(std::int64_t now_us);
    // When a servo's move next has something due (kNoTickDue: nothing).
    std::int64_t due_us(int axis) const;
    // Where a servo is on its way, as planned.
    double at_qus(int axis, std::int64_t now_us) const;
    // When its move under way has had its time.
    std::int64_t arrive_us(int axis) const;
    // At rest at its target, as read since: held by that target, sent nothing new.
    bool resting(int axis) const;
    // The error register, once a kErrorCheckPeriodUs (and before every group of targets).
    // True when the register had errors.
    bool check_errors(std::int64_t now_us);
    bool check_error_register(std::int64_t now_us);
    void check_errors_before_targets(std::int64_t now_us);
    // What the register's bits say: each error named once, the servos found; true with any.
    bool take_errors(int bits, std::int64_t now_us);
    void settle_suspects(std::int64_t now_us);
    // What a connect does: errors read, limits sent, positions read, every target sent again.
    void connect(std::int64_t now_us);
    void read_positions(std::int64_t now_us);
    // Each listed axis's speed and acceleration limits (the controller may have lost them).
    void send_limits(std::int64_t now_us, const std::vector<int>& axes);
    void send_limits(std::int64_t now_us);
    // Finds the rate a controller answers at, among those it offers; false when none.
    bool find_rate();
    bool probe();
    bool send(const std::vector<std::uint8_t>& bytes, std::int64_t now_us);
    void lose(std::int64_t now_us);
    void retry(std::int64_t now_us);
    void say(const std::string& text) const;
    // Says text the first time `kind` comes up.
    void say_once(const std::string& kind, const std::string& text);
    void work_out_answer_ms();

    const ServoDialect& dialect_;
    ServoMap map_;
    SerialLink& link_;
    std::string name_;
    Report report_;
    int baud_;
    int answer_ms_ = kAnswerSlackMs;

    Servo servos_[kAxes];
    struct Plans;  // each servo's move under way, as planned
    std::unique_ptr<Plans> plans_;
    Value values_[kRegisters][kAxes];
    bool stale_[kRegisters] = {};  // a trigger came since the register was last read
    std::int64_t asked_us_[kRegisters] = {};  // when the register's fresh values were asked
    std::int64_t taken_us_[kRegisters] = {};  // and when their answer was taken
    std::optional<Posted> posted_;  // questions on the line, their answer still to take
    unsigned epoch_ = 0;            // moves on when an answer asked before can mislead (a reconnect, a release, an error)
    bool answering_ = true;
    int misses_ = 0;  // exchanges in a row left unanswered
    std::int64_t retry_at_us_ = 0;
    std::int64_t errors_at_us_ = 0;
    std::int64_t errors_read_us_ = std::numeric_limits<std::int64_t>::min() / 2;  // the error register's last answer
    std::int64_t line_free_us_ = 0;  // when the bytes sent so far are all on the line
    bool ticked_ = false;            // the back end's tick comes between the program's accesses
    std::set<std::string> said_;
    ServoWatch watch_;
    ServoReleases releases_;
    std::vector<int> just_released_;
    bool connecting_ = false;     // a servo with no pulse now is released, whatever was sent
    bool connected_once_ = false;
    std::string no_pulse_cause_;  // why a servo found with no pulse now has none
    std::vector<int> engage_wanted_;  // the released axes the user asked to engage
    std::int64_t jump_confirm_until_us_ = 0;  // an Engage before this engages servos that jump
    bool checking_errors_ = false;
    std::map<std::pair<bool, int>, int> question_misses_;
    struct Suspect {
        int channel, qus;
    };
    std::vector<Suspect> suspects_;
    std::vector<int> pulse_lost_;  // axes of this exchange found with no pulse, to be released  // position answers of this exchange where the servo cannot be  // (a position?, channel or input): misses in a row
};

}  // namespace armpanel
