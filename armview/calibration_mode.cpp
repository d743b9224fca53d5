/*
 * Calibrates an arm one part at a time (a joint, the gripper or the two-servo wrist) by holding
 * its servos at chosen pulses. The user takes up a part, moves it and marks known positions;
 * accepting solves those marks into a calibration, and saving writes the accepted ones into the
 * two settings files. Pulses go out through send, while advance, called repeatedly with the time,
 * follows the servos and steps the test move from waypoint to waypoint. Marks belong to the part
 * in hand; accepted calibrations outlast a change of part. Where feedback measures the part, it is
 * compared with the marks and the test move.
 */
#include "armview/calibration_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <type_traits>

#include "backends/servocard/servo_map.h"
#include "calibration/calibration_save.h"
#include "calibration/settings_lines.h"
#include "geometry/kinematics.h"
#include "platform/line_file.h"

namespace armpanel {
namespace {

constexpr int kWristAxis = 3, kGripperAxis = 5;
// Indexed by card axis; the wrist stands twice because its two servos take axes 3 and 4.
constexpr const char* kPartNames[kCardAxes] = {"base", "shoulder", "elbow", "wrist", "wrist", "gripper"};
// Indexed by mark number. This table and the gripper's end before the turn marks, so for those
// parts mark_name may be asked only about a mark that takes() accepts.
constexpr const char* kJointMarkNames[] = {"straight", "second angle", "one end", "the other end"};
constexpr const char* kGripperMarkNames[] = {"closed", "the known opening", "one end", "the other end"};
constexpr const char* kWristMarkNames[kCalibrationMarks] = {
    "straight", "the known bend", "one bend end", "the other bend end", "the known turn", "one turn end", "the other turn end"};

// %g drops trailing zeros: 90.0 reads "90" and 22.5 stays "22.5".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

// The ranges are copied, so the caller's array may go; the hold is still used by the destructor
// and must outlive this object.
CalibrationMode::CalibrationMode(PulseHold& hold, const PulseRange (&ranges)[kCardAxes]) : hold_(hold) {
    std::copy(std::begin(ranges), std::end(ranges), ranges_);
}

// Leaving the mode by destruction still lets the servos go, since leave does nothing to the hold
// when no part is chosen.
CalibrationMode::~CalibrationMode() { leave(); }

// An empty axis_ compares unequal to both constants, so with no part chosen the answer is joint.
CalibrationPart CalibrationMode::part() const {
    if (axis_ == kWristAxis) return CalibrationPart::wrist;
    if (axis_ == kGripperAxis) return CalibrationPart::gripper;
    return CalibrationPart::joint;
}

// What the hold takes for the part's servo 0 or 1, lower pulse first whichever way round the range
// runs, because std::clamp needs its bounds in order. With no part chosen it answers for axis 0
// and up.
PulseRange CalibrationMode::slider_range(int servo) const {
    const PulseRange r = hold_.hold_range(axis_.value_or(0) + servo);
    return {r.least_us(), r.most_us()};
}

// A servo counts as held while its refusal text is empty; send and advance keep that text up to
// date, so the answer is as fresh as the last of those calls.
bool CalibrationMode::held() const {
    if (!axis_) return false;
    for (int s = 0; s < servos(); ++s)
        if (!refused_[s].empty()) return false;
    return true;
}

// Relies on the enum's order: the marks before turn suit every part, and turn and those after it
// are the wrist's.
bool CalibrationMode::takes(CalibrationMark which) const {
    return part() == CalibrationPart::wrist || static_cast<int>(which) < static_cast<int>(CalibrationMark::turn);
}

const char* CalibrationMode::mark_name(int mark) const {
    switch (part()) {
    case CalibrationPart::wrist: return kWristMarkNames[mark];
    case CalibrationPart::gripper: return kGripperMarkNames[mark];
    case CalibrationPart::joint: break;
    }
    return kJointMarkNames[mark];
}

// The checks come before any change, so a refusal leaves the part in hand, its marks and a running
// test move as they were. Choosing the same part again clears its marks and sends it to the middle
// once more. A pulse refused by send does not fail the call; it shows through held and status.
bool CalibrationMode::choose(int axis, std::int64_t now_us, std::string& why) {
    if (axis < 0 || axis >= kCardAxes) {
        why = "axes 0 to 5";
        return false;
    }
    if (axis == kWristAxis + 1) axis = kWristAxis;  // either of the wrist's servos: the wrist
    const int count = axis == kWristAxis ? 2 : 1;
    for (int s = 0; s < count; ++s) {
        // An empty range gives no room to move between its ends, so there would be nothing to
        // calibrate.
        if (ranges_[axis + s].low_us == ranges_[axis + s].high_us) {
            why = "axis " + std::to_string(axis + s) + "'s pulse range is empty";
            return false;
        }
        why = hold_.hold_refused(axis + s);
        if (!why.empty()) return false;
    }
    stop_verifying();
    if (axis_ && *axis_ != axis) leave();  // left where it was put
    // Set before the loop below, since slider_range and send find their card axis through axis_.
    axis_ = axis;
    for (auto& m : marks_) m.reset();
    for (auto& r : readings_) r.reset();
    last_us_ = now_us;
    // from where the servo is held now, or where the card has it, slowly to the middle
    for (int s = 0; s < count; ++s) {
        const PulseRange may = slider_range(s);
        // The middle of the settings file's range can lie outside what the hold takes, hence the
        // clamp: a middle of 1500 us with a hold taking 1600 to 2000 becomes 1600.
        target_us_[s] = std::clamp(ranges_[axis + s].middle_us(), may.low_us, may.high_us);
        send(s, now_us);
    }
    return true;
}

// A move by the user ends a running test move. The pulse is clamped to the slider's range rather
// than refused, and a call with no part chosen or a servo the part lacks does nothing.
void CalibrationMode::move_to(double pulse_us, std::int64_t now_us, int servo) {
    if (!axis_ || servo >= servos()) return;
    stop_verifying();
    last_us_ = std::max(last_us_, now_us);
    const PulseRange may = slider_range(servo);
    target_us_[servo] = std::clamp(pulse_us, may.low_us, may.high_us);
    send(servo, now_us);
}

void CalibrationMode::nudge(double delta_us, std::int64_t now_us, int servo) {
    if (!axis_ || servo >= servos()) return;
    // a servo no longer held goes on from where it is, not from the pulse it was last asked
    const int axis = servo_axis(servo);
    // Counting from the target lets quick steps add up while the servo is still on its way: with a
    // target of 1500 us and the servo at 1400, a step of 5 asks for 1505, not 1405.
    const double from =
        hold_.holding(axis) ? target_us_[servo] : hold_.servo_pulse(axis, now_us).value_or(target_us_[servo]);
    move_to(from + delta_us, now_us, servo);
}

// Call it regularly: it refreshes where the servos stand, notices a lost hold and drives the test
// move. It returns early at each stage not yet reached, so one call reads at most one waypoint.
void CalibrationMode::advance(std::int64_t now_us) {
    if (!axis_) return;
    // Time is not let run backwards here; mark and leave get no clock of their own and use this
    // value.
    last_us_ = std::max(last_us_, now_us);
    for (int s = 0; s < servos(); ++s) {
        const int axis = servo_axis(s);
        if (const auto at = hold_.servo_pulse(axis, now_us)) pulse_us_[s] = *at;
        if (hold_.holding(axis)) continue;
        // released meanwhile, or engaged again since: held again only when the user moves it
        refused_[s] = hold_.hold_refused(axis);
        if (refused_[s].empty()) refused_[s] = "let go; move it to hold it again from where it is";
    }
    if (!verifying()) return;
    // A lost hold ends the test move, for the readings that followed would not belong to the
    // commanded pulses.
    if (!held()) {
        stop_verifying();
        return;
    }
    for (int s = 0; s < servos(); ++s) {
        // Both wrist servos must arrive before the waypoint is read; one still on its way is given
        // until the due time, after which the move is given up.
        if (std::fabs(pulse_us_[s] - target_us_[s]) <= kVerifyArrivedUs) continue;
        if (now_us <= waypoint_due_us_) return;
        // stalled or stopped short (a controller's own limits): held where it stands, and said
        char why[160];
        std::snprintf(why, sizeof why, "the test move stopped: servo %s did not reach %.0f us (it stands at %.0f us)",
                      servos() == 2 ? (s == 0 ? "A" : "B") : std::to_string(servo_axis(s)).c_str(), target_us_[s],
                      pulse_us_[s]);
        // Cleared by hand rather than through stop_verifying, whose general message would say less
        // than the reason set here. The queued parts go too, so a stall ends the whole round.
        waypoints_.clear();
        verify_queue_.clear();
        verify_findings_.clear();
        finding_ = why;
        for (int t = 0; t < servos(); ++t) {  // not pressed on against whatever stopped it
            target_us_[t] = pulse_us_[t];
            send(t, now_us);
        }
        return;
    }
    // The settling time runs from the first call that finds the servos arrived, letting the arm
    // come to rest before its feedback is read.
    if (!resting_since_) resting_since_ = now_us;
    if (now_us - *resting_since_ < kVerifySettleUs) return;
    // at rest at this point: read it, then on to the next
    if (has_feedback()) {
        std::array<double, 2> given{};
        for (int s = 0; s < servos(); ++s)
            given[static_cast<std::size_t>(s)] = hold_.marked_pulse(servo_axis(s), now_us).value_or(pulse_us_[s]);
        // One point is kept as a pair per motion: where the new calibration puts the pulses given,
        // and what the feedback shows. For the wrist these are bend and turn; for other parts the
        // second slot stays 0.
        const std::array<double, 2> commanded = calibrated(given), read = measured();
        verified_.push_back({FeedbackReading{commanded[0], read[0]}, FeedbackReading{commanded[1], read[1]}});
    }
    waypoints_.erase(waypoints_.begin());
    resting_since_.reset();
    if (waypoints_.empty()) {
        // The verdict is made before verify_next, because starting the next part clears verified_
        // and takes up other marks.
        const std::string found = has_feedback() ? check_readings(verified_, true).text
                                                 : "the test move played; no feedback measures this servo: the ghost "
                                                   "shows where the calibration puts it, the solid arm where the card "
                                                   "says it is";
        verify_findings_ += (verify_findings_.empty() ? "" : "; ") + found;
        // With nothing queued, as after a test of one part, verify_next returns false and the
        // gathered text becomes the finding. While parts remain, the text goes on growing, joined
        // by semicolons.
        if (!verify_next(now_us)) finding_.swap(verify_findings_), verify_findings_.clear();
        return;
    }
    go_to_waypoint(now_us);
}

// Sends the part to the front waypoint; the list must not be empty.
void CalibrationMode::go_to_waypoint(std::int64_t now_us) {
    double farthest = 0;
    for (int s = 0; s < servos(); ++s) {
        target_us_[s] = waypoints_.front()[static_cast<std::size_t>(s)];
        farthest = std::max(farthest, std::fabs(target_us_[s] - pulse_us_[s]));
        send(s, now_us);
    }
    // The due time follows the servo with farthest to go, as both move at once. At a slew of 100
    // us per second, for instance, moves of 400 and 150 us would be given 4 seconds plus the
    // allowance for lateness.
    waypoint_due_us_ = now_us + static_cast<std::int64_t>(farthest / kCalibrationSlewUsPerS * 1e6) + kVerifyLateUs;
}

// The one place where a pulse is asked of the hold. Success clears the servo's refusal and failure
// stores the reason; the caller is not told directly but sees it through held or status.
void CalibrationMode::send(int servo, std::int64_t now_us) {
    std::string why;
    const int axis = servo_axis(servo);
    refused_[servo] = hold_.hold_pulse(axis, target_us_[servo], now_us, why) ? "" : why;
    if (const auto at = hold_.servo_pulse(axis, now_us)) pulse_us_[servo] = *at;
}

// Records the pulses given to the part's servos and, where feedback measures them, what it reads
// at that moment. The pulses are gathered in a local first, so if the wrist's second servo is not
// held the earlier mark stays whole.
bool CalibrationMode::mark(CalibrationMark which, std::string& why) {
    stop_verifying();
    if (!axis_) {
        why = "choose a joint first";
        return false;
    }
    if (!takes(which)) {
        why = "the turn and its ends are the wrist's marks";
        return false;
    }
    std::array<double, 2> at{};
    for (int s = 0; s < servos(); ++s) {
        const int axis = servo_axis(s);
        const std::optional<double> given = hold_.holding(axis) ? hold_.marked_pulse(axis, last_us_) : std::nullopt;
        if (!given) {
            why = "the servo is not held: " + (refused_[s].empty() ? std::string("move it first") : refused_[s]);
            return false;
        }
        at[static_cast<std::size_t>(s)] = *given;  // the pulse the servo is given
    }
    marks_[static_cast<int>(which)] = at;
    // Cleared first, so that a new mark is not paired with a reading taken for an older one.
    readings_[static_cast<int>(which)].reset();
    if (has_feedback()) readings_[static_cast<int>(which)] = measured();
    return true;
}

// Takes millimetres of opening for the gripper and degrees for other parts. Zero is refused
// because the second mark would then stand for the same position as straight or closed, leaving no
// distance to scale by.
bool CalibrationMode::set_second_angle(double value, std::string& why) {
    if (part() == CalibrationPart::gripper) {
        if (value <= 0 || value > kGripperMaxOpeningMm) {
            why = "the known opening lies above 0 and at most 200 mm";
            return false;
        }
        opening_mm_ = value;
    } else {
        if (value == 0 || std::fabs(value) > kCalibrationSecondMaxDeg) {
            why = "the second angle lies within -180..180 and is not 0";
            return false;
        }
        second_deg_ = value;
    }
    marks_[static_cast<int>(CalibrationMark::second)].reset();  // marked for the angle it had
    return true;
}

bool CalibrationMode::set_turn_angle(double deg, std::string& why) {
    if (deg == 0 || std::fabs(deg) > kCalibrationSecondMaxDeg) {
        why = "the known turn lies within -180..180 and is not 0";
        return false;
    }
    turn_deg_ = deg;
    marks_[static_cast<int>(CalibrationMark::turn)].reset();
    return true;
}

// Solves the marks into a calibration once every mark the part takes is set. The result is stored
// before the feedback check, which reads it back through calibrated, and the earlier calibration
// is handed along so it can be put back.
bool CalibrationMode::accept(std::string& why) {
    if (!axis_) {
        why = "choose a joint first";
        return false;
    }
    for (int i = 0; i < kCalibrationMarks; ++i)
        if (takes(static_cast<CalibrationMark>(i)) && !marks_[i]) {
            why = std::string("mark ") + mark_name(i) + " first";
            return false;
        }
    using M = CalibrationMark;
    if (part() == CalibrationPart::wrist) {
        auto at = [&](M m) { return WristPulses{mark_us(m, 0), mark_us(m, 1)}; };
        const auto c = calibrate_wrist({at(M::straight), at(M::second), second_deg_, at(M::turn), turn_deg_,
                                        {at(M::end_a), at(M::end_b)}, {at(M::turn_end_a), at(M::turn_end_b)}},
                                       why);
        if (!c) return false;
        // Checked before wrist_ changes, so pulses out of bounds leave the wrist's earlier
        // calibration in place.
        for (const ServoPulseRange* r : {&c->a, &c->b})
            for (int us : {r->at_0_us, r->at_255_us})
                if (us < kPulseMinUs || us > kPulseMaxUs) {
                    why = std::string("servo ") + (r == &c->a ? "A" : "B") + " would need pulses up to " + std::to_string(us) +
                          " us, past what servo.txt takes (" + std::to_string(kPulseMinUs) + ".." +
                          std::to_string(kPulseMaxUs) + "): mark ends nearer straight";
                    return false;
                }
        const std::optional<WristCalibration> before = wrist_;
        wrist_ = c;
        return accepted_if_read_right(before, why);
    }
    const JointMarks marks{mark_us(M::straight), mark_us(M::second), second_angle(), mark_us(M::end_a), mark_us(M::end_b)};
    const auto c = part() == CalibrationPart::gripper ? calibrate_gripper(marks, why) : calibrate_joint(marks, why);
    if (!c) return false;
    const std::optional<JointCalibration> before = done_[*axis_];
    done_[*axis_] = c;
    return accepted_if_read_right(before, why);
}

template <typename Calibration>
bool CalibrationMode::accepted_if_read_right(const std::optional<Calibration>& before, std::string& why) {
    AcceptedMarks& kept = accepted_marks_[*axis_];
    std::copy(std::begin(marks_), std::end(marks_), std::begin(kept.marks));
    std::copy(std::begin(readings_), std::end(readings_), std::begin(kept.readings));
    if (!has_feedback()) return true;
    const Finding f = check_readings({}, false);
    // Only a reversed direction refuses the calibration. An uneven reading is accepted and merely
    // said, and the text is empty when there is nothing to say.
    if (!f.reversed) {
        finding_ = f.text;
        return true;
    }
    // the feedback contradicts the marks: what the part had stays
    if constexpr (std::is_same_v<Calibration, WristCalibration>)
        wrist_ = before;
    else
        done_[*axis_] = before;
    why = finding_ = f.text;
    return false;
}

// Either wrist axis answers for the shared wrist calibration; an axis off the card is simply not
// accepted.
bool CalibrationMode::accepted(int axis) const {
    if (axis == kWristAxis || axis == kWristAxis + 1) return wrist_.has_value();
    return axis >= 0 && axis < kCardAxes && done_[axis].has_value();
}

// Both files are read before anything is changed, and the edits are chained on their texts in
// memory, so a file that cannot be read or a call with nothing calibrated writes nothing. Parts
// not accepted are passed over.
bool CalibrationMode::save(const std::string& servo_path, const std::string& arm_path, std::string& why) {
    const LineFile servo = read_line_file(servo_path), arm = read_line_file(arm_path);
    for (const auto* f : {&servo, &arm})
        if (!f->ok()) {
            why = (f == &servo ? servo_path : arm_path) + ": " + f->error;
            return false;
        }
    std::string servo_text = servo.text, arm_text = arm.text;
    bool any = false;
    for (int a : {0, 1, 2, kGripperAxis}) {
        if (!done_[a]) continue;
        any = true;
        const JointCalibration& c = *done_[a];
        // Axes 0 to 2 share their numbers with the joints. The gripper is mapped by name, since
        // the wrist's bend and turn are joints of their own and not single axes.
        const Joint joint = a == kGripperAxis ? Joint::gripper : static_cast<Joint>(a);
        // The solved ends may be fractions and the file gets whole microseconds: 999.6 is written
        // as 1000.
        servo_text = with_servo_pulse(servo_text, a, static_cast<int>(std::lround(c.pulse_low_us)),
                                      static_cast<int>(std::lround(c.pulse_high_us)));
        arm_text = with_joint_limit(with_joint_row(arm_text, joint, c.row), joint, c.limit);
    }
    if (wrist_) {
        any = true;
        const WristCalibration& c = *wrist_;
        servo_text = with_servo_pulse(servo_text, kWristAxis, c.a.at_0_us, c.a.at_255_us);
        servo_text = with_servo_pulse(servo_text, kWristAxis + 1, c.b.at_0_us, c.b.at_255_us);
        arm_text = with_joint_limit(with_joint_row(arm_text, Joint::bend, c.bend), Joint::bend, c.bend_limit);
        arm_text = with_joint_limit(with_joint_row(arm_text, Joint::turn, c.turn), Joint::turn, c.turn_limit);
    }
    if (!any) {
        why = "no joint is calibrated yet";
        return false;
    }
    return save_together({servo_path, servo_text}, {arm_path, arm_text}, why);
}

// Lets the servos go before axis_ is reset, because servos and servo_axis depend on it. The queue
// of parts to test is left alone on purpose: take_up_accepted calls this between parts, and
// clearing it would end the round after the first.
void CalibrationMode::leave() {
    waypoints_.clear();
    if (axis_)
        for (int s = 0; s < servos(); ++s) hold_.let_go(servo_axis(s), last_us_);
    axis_.reset();
    for (auto& r : refused_) r.clear();
}

// Keeps pointers to both, so the readout and the table must stay alive while this mode is used.
void CalibrationMode::watch_feedback(const ArmReadout& arm, const JointTable& files) {
    feedback_ = &arm;
    files_ = &files;
}

// The wrist needs both servos measured, as bend and turn are each worked out from the two
// together.
bool CalibrationMode::has_feedback() const {
    if (!feedback_ || !files_ || !axis_) return false;
    for (int s = 0; s < servos(); ++s)
        if (!feedback_->measures(servo_axis(s))) return false;
    return true;
}

// The feedback's axis values turned into degrees or millimetres through the files' own rows, not
// the new calibration's. Call it only when has_feedback is true.
std::array<double, 2> CalibrationMode::measured() const {
    const JointTable& t = *files_;
    const double a = feedback_->seen_feedback(*axis_);
    switch (part()) {
    case CalibrationPart::wrist: return wrist_bend_turn(t, a, feedback_->seen_feedback(*axis_ + 1));
    case CalibrationPart::gripper: return {t.value(Joint::gripper, a), 0};
    case CalibrationPart::joint: break;
    }
    return {t.value(static_cast<Joint>(*axis_), a), 0};
}

// Needs an accepted calibration for the part in hand, for it dereferences it unchecked.
std::array<double, 2> CalibrationMode::calibrated(const std::array<double, 2>& pulses) const {
    // as the saved files will show it: the pulses' axis values through the new rows
    JointTable t = default_joint_table();
    // Also right for a range that runs downwards: with 2000 us at axis value 0 and 1000 at 255, a
    // pulse of 1750 gives 63.75.
    auto value = [](double low_us, double high_us, double us) { return kAxisMax * (us - low_us) / (high_us - low_us); };
    if (part() == CalibrationPart::wrist) {
        const WristCalibration& c = *wrist_;
        t.rows[static_cast<int>(Joint::bend)] = c.bend;
        t.rows[static_cast<int>(Joint::turn)] = c.turn;
        const double a = value(c.a.at_0_us, c.a.at_255_us, pulses[0]), b = value(c.b.at_0_us, c.b.at_255_us, pulses[1]);
        return wrist_bend_turn(t, a, b);
    }
    const JointCalibration& c = *done_[*axis_];
    const Joint joint = part() == CalibrationPart::gripper ? Joint::gripper : static_cast<Joint>(*axis_);
    t.rows[static_cast<int>(joint)] = c.row;
    return {t.value(joint, value(c.pulse_low_us, c.pulse_high_us, pulses[0])), 0};
}

// The inverse of calibrated. For a joint whose row runs from -90 to 90 degrees, 45 lies 0.75 along
// it, and with pulses from 1000 to 2000 us that gives 1750.
std::array<double, 2> CalibrationMode::pulses_for(double first, double second) const {
    auto along = [](const JointRow& r, double angle) { return (angle - r.at_0) / (r.at_255 - r.at_0); };  // 0..1
    if (part() == CalibrationPart::wrist) {
        const WristCalibration& c = *wrist_;
        // Bend is the mean of the two servos' axis values and turn half their difference, counted
        // from the centre. A mean of 127.5 with a half of 25.5 puts A at 153 and B at 102.
        const double mean = kAxisMax * along(c.bend, first), half = kAxisMax * along(c.turn, second) - kAxisCentre;
        auto pulse = [](const ServoPulseRange& r, double v) { return r.at_0_us + (r.at_255_us - r.at_0_us) * v / kAxisMax; };
        return {pulse(c.a, mean + half), pulse(c.b, mean - half)};
    }
    const JointCalibration& c = *done_[*axis_];
    return {c.pulse_low_us + (c.pulse_high_us - c.pulse_low_us) * along(c.row, first), 0};
}

// Compares feedback with calibration, motion by motion; k picks the same slot in motions as in the
// pairs of calibrated and measured. A reversed motion returns at once and so outranks an uneven
// one found earlier; among the others the first found is kept.
CalibrationMode::Finding CalibrationMode::check_readings(const std::vector<std::array<FeedbackReading, 2>>& others,
                                                         bool test_move) const {
    struct Motion {
        std::string who, moves;
        const char* unit;
        CalibrationMark second;
        CalibrationMark ends[2];
    };
    std::vector<Motion> motions;
    const std::string name = std::string("the ") + kPartNames[*axis_];
    using M = CalibrationMark;
    switch (part()) {
    case CalibrationPart::wrist:
        motions.push_back({"the wrist's bend", "the wrist bends", "deg", M::second, {M::end_a, M::end_b}});
        motions.push_back({"the wrist's turn", "the wrist turns", "deg", M::turn, {M::turn_end_a, M::turn_end_b}});
        break;
    case CalibrationPart::gripper: motions.push_back({name, name + " opens", "mm", M::second, {M::end_a, M::end_b}}); break;
    case CalibrationPart::joint: motions.push_back({name, name + " turns", "deg", M::second, {M::end_a, M::end_b}}); break;
    }
    char figure[160];
    Finding f;
    std::string agrees;
    double worst = 0;
    for (std::size_t k = 0; k < motions.size(); ++k) {
        const Motion& m = motions[k];
        auto reading = [&](M mark) -> std::optional<FeedbackReading> {
            const auto& r = readings_[static_cast<int>(mark)];
            if (!r) return std::nullopt;
            const auto& at = *marks_[static_cast<int>(mark)];
            return FeedbackReading{calibrated(at)[k], (*r)[k]};
        };
        const auto straight = reading(M::straight), second = reading(m.second);
        // Without readings at both of these marks there is no line to judge against, so the
        // finding is empty.
        if (!straight || !second) return {};  // marked where nothing was read
        std::vector<FeedbackReading> rest;
        for (M end : m.ends)
            if (const auto r = reading(end)) rest.push_back(*r);
        for (const auto& o : others) rest.push_back(o[k]);
        const FeedbackCheck c = check_feedback(*straight, *second, rest);
        bool reversed = c.reversed;
        if (test_move && others.size() >= 2) {  // the test move's own extremes, read against each other
            // Ordered by commanded position, so the two farthest apart are compared: if the
            // feedback falls from the lowest to the highest, the part runs backwards even where
            // the marks looked right.
            const auto by = [k](const auto& a, const auto& b) { return a[k].commanded < b[k].commanded; };
            const auto [lo, hi] = std::minmax_element(others.begin(), others.end(), by);
            reversed = reversed || check_feedback((*lo)[k], (*hi)[k], {}).reversed;
        }
        if (reversed) {
            std::snprintf(figure, sizeof figure, " (its feedback reads %.1f %s where they give %.1f)", second->measured, m.unit,
                          second->commanded);
            return {m.moves + " the other way from its marks" + figure + ": mark again or swap its direction", true};
        }
        if (c.off_line > kFeedbackToleranceDeg && f.text.empty()) {
            std::snprintf(figure, sizeof figure, "%.1f %s off the straight line through its marks (more than %g)", c.off_line,
                          m.unit, kFeedbackToleranceDeg);
            f.text = m.who + "'s feedback lies up to " + figure + ": it does not move evenly with its pulse";
        }
        // the test move's own points against where the calibration puts them
        double off = 0;
        // For example, a point commanded to 40 degrees and read at 43.5 counts as 3.5 off; the
        // largest over the test points is kept.
        for (const auto& o : others) off = std::max(off, std::fabs(o[k].measured - o[k].commanded));
        if (test_move && off > kFeedbackToleranceDeg && f.text.empty()) {
            std::snprintf(figure, sizeof figure, "%.1f %s from where its calibration puts it (more than %g)", off, m.unit,
                          kFeedbackToleranceDeg);
            f.text = "the test move: " + m.who + "'s feedback lies up to " + figure + ": mark again";
        }
        worst = std::max(worst, off);
        agrees = m.unit;
    }
    if (f.text.empty() && test_move) {
        std::snprintf(figure, sizeof figure, "%.1f %s", worst, agrees.c_str());
        f.text = "the test move: " + name + " follows its calibration within " + figure;
    }
    if (!f.text.empty() && !test_move) f.text = "accepted, but " + f.text;
    // rfind with position 0 tests just the beginning, so a text that already opens with these
    // words is not given them twice.
    if (!f.text.empty() && test_move && f.text.rfind("the test move", 0) != 0) f.text = "the test move: " + f.text;
    return f;
}

// Plans the waypoints and starts toward the first; advance does the rest. It needs an accepted
// calibration and a held servo, and a refusal changes nothing.
bool CalibrationMode::verify(std::int64_t now_us, std::string& why) {
    if (!axis_) {
        why = "choose a joint first";
        return false;
    }
    if (!accepted(*axis_)) {
        why = "accept its marks first";
        return false;
    }
    if (!held()) {
        why = "the servo is not held: move it first";
        return false;
    }
    // the test move in the part's own terms, from straight (or the nearest its limits allow)
    std::vector<std::array<double, 2>> angles;
    auto within = [](double v, const JointLimit& l) { return std::clamp(v, l.low, l.high); };
    if (part() == CalibrationPart::wrist) {
        const JointLimit& b = wrist_->bend_limit;
        const JointLimit& t = wrist_->turn_limit;
        const double b0 = within(0, b), t0 = within(0, t);
        // Bend is tried with the turn at its start, then turn with the bend at its start, and the
        // wrist ends where it began.
        angles = {{b0, t0},
                  {b0 + kVerifyReach * (b.high - b0), t0},
                  {b0 + kVerifyReach * (b.low - b0), t0},
                  {b0, t0 + kVerifyReach * (t.high - t0)},
                  {b0, t0 + kVerifyReach * (t.low - t0)},
                  {b0, t0}};
    } else {
        const JointLimit& l = done_[*axis_]->limit;
        // With limits of 10 to 90 the start is 10, as 0 lies outside; the low swing then stays at
        // 10, and the high one goes the set share of the 80 degrees up.
        const double a0 = within(0, l);
        angles = {{a0, 0}, {a0 + kVerifyReach * (l.high - a0), 0}, {a0 + kVerifyReach * (l.low - a0), 0}, {a0, 0}};
    }
    waypoints_.clear();
    for (const auto& a : angles) {
        std::array<double, 2> p = pulses_for(a[0], a[1]);
        for (int s = 0; s < servos(); ++s) {
            const PulseRange may = slider_range(s);
            // whole microseconds, as every card can give them
            p[static_cast<std::size_t>(s)] = std::round(std::clamp(p[static_cast<std::size_t>(s)], may.low_us, may.high_us));
        }
        waypoints_.push_back(p);
    }
    verified_.clear();
    resting_since_.reset();
    last_us_ = std::max(last_us_, now_us);
    go_to_waypoint(now_us);
    return true;
}

// Every servo concerned is asked about before any moves, so one refusal keeps the whole round from
// starting and leaves a running test move alone.
bool CalibrationMode::verify_all(std::int64_t now_us, std::string& why) {
    std::vector<int> parts;
    for (int axis : {0, 1, 2, kWristAxis, kGripperAxis})
        if (accepted(axis)) parts.push_back(axis);
    if (parts.empty()) {
        why = "no joint is calibrated yet";
        return false;
    }
    for (int axis : parts)
        for (int s = 0; s < (axis == kWristAxis ? 2 : 1); ++s)
            if (const std::string refused = hold_.hold_refused(axis + s); !refused.empty()) {
                why = refused;
                return false;
            }
    // Must come before the queue is filled, because it empties it.
    stop_verifying();
    verify_queue_ = parts;
    verify_findings_.clear();
    return verify_next(now_us);
}

// Starts the next queued part that can be tested. One that cannot is noted in the findings and
// passed over; false means the queue ran out.
bool CalibrationMode::verify_next(std::int64_t now_us) {
    while (!verify_queue_.empty()) {
        const int axis = verify_queue_.front();
        verify_queue_.erase(verify_queue_.begin());
        take_up_accepted(axis, now_us);
        std::string why;
        if (verify(now_us, why)) return true;
        verify_findings_ += (verify_findings_.empty() ? "the " : "; the ") + std::string(kPartNames[axis]) + ": " + why;
    }
    return false;
}

// Used in place of choose, which would clear the marks, send the part to its middle and empty the
// queue. The kept marks and readings come back because the check of the test move needs them.
void CalibrationMode::take_up_accepted(int axis, std::int64_t now_us) {
    if (axis_ != axis) {
        leave();
        axis_ = axis;
    }
    const AcceptedMarks& kept = accepted_marks_[axis];
    std::copy(std::begin(kept.marks), std::end(kept.marks), std::begin(marks_));
    std::copy(std::begin(kept.readings), std::end(kept.readings), std::begin(readings_));
    last_us_ = std::max(last_us_, now_us);
    for (int s = 0; s < servos(); ++s) {
        const double at = hold_.servo_pulse(servo_axis(s), now_us).value_or(slider_range(s).middle_us());
        // The target starts at the servo's present place, so the first waypoint's due time is
        // counted from there.
        pulse_us_[s] = target_us_[s] = at;
        // Cleared so that verify finds the part held; the hold itself is taken by the first
        // waypoint's send, and a refusal there is caught in the next advance.
        refused_[s].clear();
    }
}

// Says so only if a test move was running, and drops what was gathered from parts already tested.
void CalibrationMode::stop_verifying() {
    if (verifying()) finding_ = "the test move stopped";
    waypoints_.clear();
    verify_queue_.clear();
    verify_findings_.clear();
}

// Hands the finding over once: the swap leaves it empty, so a second call returns an empty text.
std::string CalibrationMode::take_finding() {
    std::string f;
    f.swap(finding_);
    return f;
}

// The axis value that makes the files' rows show the position the new calibration gives the
// present pulses. If that is 30 degrees and the files' row runs from -90 to 90, the value is 170.
// Axes outside the part in hand, or a position the rows cannot express, give nothing.
std::optional<double> CalibrationMode::ghost_value(int axis) const {
    if (!axis_ || !files_ || !accepted(*axis_) || axis < *axis_ || axis >= *axis_ + servos()) return std::nullopt;
    const std::array<double, 2> a = calibrated({pulse_us_[0], pulse_us_[1]});
    const JointTable& t = *files_;
    switch (part()) {
    case CalibrationPart::wrist: {
        const auto mean = t.axis_value(Joint::bend, a[0]), half = t.axis_value(Joint::turn, a[1]);
        if (!mean || !half) return std::nullopt;
        // The same mix as in pulses_for, with turn still counted from 0: mean 140 and turn 137.5
        // around a centre of 127.5 give 150 and 130.
        return axis == *axis_ ? *mean + *half - kAxisCentre : *mean - *half + kAxisCentre;
    }
    case CalibrationPart::gripper: return t.axis_value(Joint::gripper, a[0]);
    case CalibrationPart::joint: break;
    }
    return t.axis_value(static_cast<Joint>(axis), a[0]);
}

// A refusal takes the place of the list of marks, as nothing can be marked until the servo is
// held. Otherwise it reads like "2 elbow: 1500 us; to mark: straight, 90 deg".
std::string CalibrationMode::status() const {
    if (!axis_) return "";
    char head[96];
    if (part() == CalibrationPart::wrist)
        std::snprintf(head, sizeof head, "3 wrist: A %.0f B %.0f us", pulse_us_[0], pulse_us_[1]);
    else
        std::snprintf(head, sizeof head, "%d %s: %.0f us", *axis_, kPartNames[*axis_], pulse_us_[0]);
    for (int s = 0; s < servos(); ++s)
        if (!refused_[s].empty()) return std::string(head) + "; not held: " + refused_[s];
    std::string left;
    for (int i = 0; i < kCalibrationMarks; ++i) {
        // The takes test also guards mark_name below, whose shorter tables have no turn marks.
        if (marks_[i] || !takes(static_cast<CalibrationMark>(i))) continue;
        std::string name = mark_name(i);
        // The known positions are named by the value now set, so the user sees which angle or
        // opening to move to.
        if (i == static_cast<int>(CalibrationMark::second))
            name = part() == CalibrationPart::gripper ? "open " + number(opening_mm_) + " mm"
                   : part() == CalibrationPart::wrist ? "bend " + number(second_deg_) + " deg"
                                                      : number(second_deg_) + " deg";
        if (i == static_cast<int>(CalibrationMark::turn)) name = "turn " + number(turn_deg_) + " deg";
        left += (left.empty() ? "" : ", ") + name;
    }
    return std::string(head) + (left.empty() ? "; all marked" : "; to mark: " + left);
}

}  // namespace armpanel
