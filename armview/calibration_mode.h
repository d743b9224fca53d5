// Calibrating the arm, a part at a time, beside the program: the user moves a joint's servo (the
// wrist's two) slowly in microseconds and marks where it stands in its own terms: a joint
// straight, at a second known angle and at its two mechanical ends; the wrist straight, at a
// known bend and a known turn and at the ends of each; the gripper closed, at a known opening and
// at its ends. Save writes servo.txt and arm.txt together. Until then nothing is written, and
// leaving leaves the servos where the user put them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "armio/arm_readout.h"
#include "armio/pulse_hold.h"
#include "calibration/feedback_check.h"
#include "calibration/joint_calibration.h"
#include "calibration/wrist_calibration.h"
#include "platform/card_registers.h"

namespace armpanel {

constexpr double kCalibrationSecondDeg = 90.0;        // the second angle (and the wrist's known bend and turn)
constexpr double kCalibrationSecondMaxDeg = 180.0;    // the second angle lies within -180..180
constexpr double kCalibrationOpeningMm = 40.0;        // the gripper's known opening, unless changed
constexpr double kVerifyReach = 0.6;                  // the test move goes this far toward each soft limit
constexpr std::int64_t kVerifySettleUs = 300'000;     // and rests this long at each point before it is read
constexpr double kVerifyArrivedUs = 1.0;              // a servo this near a point of it is there
constexpr std::int64_t kVerifyLateUs = 2'000'000;     // one not there this long after it could be has stopped short

// What is calibrated: a joint of one servo (base, shoulder, elbow: axes 0..2), the differential
// wrist (axes 3 and 4 together) or the gripper (axis 5).
enum class CalibrationPart { joint, wrist, gripper };

// The marks. A joint and the gripper take the first four (the gripper's straight is closed and
// its second the known opening); the wrist all seven: its second is the known bend, its ends
// the bend's, then the known turn and the turn's ends.
enum class CalibrationMark { straight, second, end_a, end_b, turn, turn_end_a, turn_end_b };
constexpr int kCalibrationMarks = 7;

class CalibrationMode {
public:
    // Holds the servos through `hold` (the card's), each starting from the middle of `ranges`,
    // the pulses servo.txt gives them; nothing moves until a part is chosen.
    CalibrationMode(PulseHold& hold, const PulseRange (&ranges)[kCardAxes]);
    ~CalibrationMode();
    CalibrationMode(const CalibrationMode&) = delete;
    CalibrationMode& operator=(const CalibrationMode&) = delete;

    // Takes up the part of an axis (3 or 4: the wrist), its marks cleared and its servos on
    // their way, slowly, to the middle of their travel. False, with why, for an axis with no
    // pulses, or a servo the card cannot hold (released).
    bool choose(int axis, std::int64_t now_us, std::string& why);
    // Where the user wants a servo of the part (0, or 1 for the wrist's B): it goes there slowly,
    // within the pulses the card may give it. A servo the card no longer holds (released
    // meanwhile) is held again from where it is, once it can be; until then nothing is sent and
    // the status says why.
    void move_to(double pulse_us, std::int64_t now_us, int servo = 0);
    void nudge(double delta_us, std::int64_t now_us, int servo = 0);
    // The servos move on toward the user's pulses, at most the slew rate.
    void advance(std::int64_t now_us);
    // Marks the pulses the servos have now; false, with why, before a part is chosen, while a
    // servo is not held, or for a mark the part does not take.
    bool mark(CalibrationMark which, std::string& why);
    // The second known angle (the gripper: its known opening, mm), not 0; the wrist's known turn.
    bool set_second_angle(double value, std::string& why);
    bool set_turn_angle(double deg, std::string& why);
    // The part's calibration from its marks, kept for Save; false, with why, while a mark is
    // missing or the marks give none. A part done again replaces what it had.
    bool accept(std::string& why);
    // servo.txt and arm.txt with every accepted part, written together; false, with why, when
    // nothing is accepted or the files cannot be saved (both then as they were).
    bool save(const std::string& servo_path, const std::string& arm_path, std::string& why);
    // Lets go of the servos where they are now, writing nothing.
    void leave();
    // Where the card's feedback measures its servos, the mode reads them through `files` (the
    // table the arm view draws with): at each mark, and at each point of a test move.
    void watch_feedback(const ArmReadout& arm, const JointTable& files);
    // Plays the accepted part's test move: from straight most of the way to each soft limit and
    // back (the wrist: its bend, then its turn), slowly, resting at each point; where there is
    // feedback, each point is read against the calibration. False, with why, before the part is
    // accepted or while a servo is not held. Any move, mark or part chosen stops it.
    bool verify(std::int64_t now_us, std::string& why);
    // The same for every accepted part, one after another (the part taken up last stays taken up).
    bool verify_all(std::int64_t now_us, std::string& why);
    bool verifying() const { return !waypoints_.empty(); }
    // What the feedback found (a joint read turning the other way, one that does not turn evenly,
    // a test move's result), once: "" when nothing new.
    std::string take_finding();
    // The value the arm view's table gives the angle the part's accepted calibration gives the
    // pulse its servo has now (the ghost drawn where the calibration puts it), none for an axis
    // not of an accepted part taken up.
    std::optional<double> ghost_value(int axis) const;
    // The pulses a servo's slider spans: those the card may give it.
    PulseRange slider_range(int servo = 0) const;

    std::optional<int> axis() const { return axis_; }  // the part's first axis
    CalibrationPart part() const;
    int servos() const { return part() == CalibrationPart::wrist ? 2 : 1; }
    double pulse_us(int servo = 0) const { return pulse_us_[servo]; }
    double target_us(int servo = 0) const { return target_us_[servo]; }
    // The part's servos are held (false before a part is chosen, or while the card cannot hold one).
    bool held() const;
    double least_us(int servo = 0) const { return slider_range(servo).least_us(); }
    double most_us(int servo = 0) const { return slider_range(servo).most_us(); }
    double second_angle() const { return part() == CalibrationPart::gripper ? opening_mm_ : second_deg_; }
    double turn_angle() const { return turn_deg_; }
    bool takes(CalibrationMark which) const;
    bool marked(CalibrationMark which) const { return marks_[static_cast<int>(which)].has_value(); }
    bool accepted(int axis) const;
    // One line for the window: the part, its pulses and what is still to mark ("" when none).
    std::string status() const;

private:
    int servo_axis(int servo) const { return *axis_ + servo; }
    double mark_us(CalibrationMark which, int servo = 0) const {
        return (*marks_[static_cast<int>(which)])[static_cast<std::size_t>(servo)];
    }
    const char* mark_name(int mark) const;
    void send(int servo, std::int64_t now_us);
    bool has_feedback() const;
    // The part's angles (the wrist: bend and turn) as the feedback reads them now, and as the
    // accepted calibration gives the pulses.
    std::array<double, 2> measured() const;
    std::array<double, 2> calibrated(const std::array<double, 2>& pulses_us) const;
    // The calibrated pulses that put the part at its angles (the wrist: bend and turn).
    std::array<double, 2> pulses_for(double first, double second) const;
    // What the readings at the marks (and a test move's) say: "" when they agree with the marks.
    struct Finding {
        std::string text;
        bool reversed = false;
    };
    Finding check_readings(const std::vector<std::array<FeedbackReading, 2>>& others, bool test_move) const;
    void stop_verifying();
    void go_to_waypoint(std::int64_t now_us);  // the servos on their way to the test move's next point
    // Takes up an accepted part for its test move, its marks as they were accepted, its servos
    // held where they are.
    void take_up_accepted(int axis, std::int64_t now_us);
    // The next accepted part's test move, once one has ended; false when none is left.
    bool verify_next(std::int64_t now_us);
    // Accepted unless the feedback reads the part turning the other way from its marks: then
    // what it had before stays, and why says so.
    template <typename Calibration>
    bool accepted_if_read_right(const std::optional<Calibration>& before, std::string& why);

    PulseHold& hold_;
    PulseRange ranges_[kCardAxes];
    std::optional<int> axis_;
    double pulse_us_[2] = {}, target_us_[2] = {};
    std::int64_t last_us_ = 0;
    std::string refused_[2];  // why a servo is not held now, "" while it is
    double second_deg_ = kCalibrationSecondDeg, turn_deg_ = kCalibrationSecondDeg, opening_mm_ = kCalibrationOpeningMm;
    std::optional<std::array<double, 2>> marks_[kCalibrationMarks];
    std::optional<std::array<double, 2>> readings_[kCalibrationMarks];  // the part's angles read at each mark
    const ArmReadout* feedback_ = nullptr;
    const JointTable* files_ = nullptr;
    std::vector<std::array<double, 2>> waypoints_;  // the test move's points still to reach, pulses
    std::vector<std::array<FeedbackReading, 2>> verified_;  // and its readings so far
    std::optional<std::int64_t> resting_since_;
    std::int64_t waypoint_due_us_ = 0;  // by when the servos can be at the point they go to
    std::vector<int> verify_queue_;       // the accepted parts whose test moves are still to come
    std::string verify_findings_;         // and what the ones played so far found
    std::string finding_;
    struct AcceptedMarks {                 // a part's marks and readings as it was accepted
        std::optional<std::array<double, 2>> marks[kCalibrationMarks], readings[kCalibrationMarks];
    };
    AcceptedMarks accepted_marks_[kCardAxes];
    std::optional<JointCalibration> done_[kCardAxes];  // the joints' and the gripper's
    std::optional<WristCalibration> wrist_;
};

}  // namespace armpanel
