// One joint calibrated from what the user marks while moving its servo in microseconds: the
// pulse at which it stands straight (its zero angle), the pulse at a second known angle, and the
// pulses at its two mechanical ends. Direction and scale follow from the first two; the ends
// become the servo's pulse range and, a margin inside them, the joint's soft limits.
#pragma once
#include <optional>
#include <string>

#include "geometry/joint_table.h"

namespace armpanel {

constexpr double kCalibrationMarginDeg = 5.0;  // the soft limits lie this far inside the ends
constexpr double kLeastMarkSpanUs = 20.0;      // straight and the second angle at least this far apart
constexpr double kGripperMarginMm = 2.0;       // the gripper's soft limits lie this far inside its ends
constexpr double kGripperSlackMm = 1.0;        // an end this little past closed is taken as closed

struct JointMarks {
    double straight_us;     // the servo's pulse with the joint at 0 degrees
    double second_us;       // and at the second angle
    double second_deg;      // that angle (90, say); not 0
    double end_a_us;        // the two mechanical ends, either order
    double end_b_us;
};

struct JointCalibration {
    double pulse_low_us;    // servo.txt `pulse LOW HIGH`: the pulse at axis value 0 and at 255
    double pulse_high_us;
    JointRow row;           // arm.txt's row: the angle at 0 and at 255
    JointLimit limit;       // arm.txt's `limit`: the ends, the margin inside them
};

// The soft limits over low..high, margin inside either end (a short travel keeps half of itself).
JointLimit limit_inside(double low, double high, double margin);

// The calibration, or why the marks give none ("straight and the second angle are the same pulse").
std::optional<JointCalibration> calibrate_joint(const JointMarks& marks, std::string& why,
                                                double margin_deg = kCalibrationMarginDeg);

// The gripper from the same marks in its own terms: closed (0 mm) in straight's place and open at
// a known opening, in mm, in the second angle's; its row's openings lie within 0..200 mm.
std::optional<JointCalibration> calibrate_gripper(const JointMarks& marks, std::string& why,
                                                  double margin_mm = kGripperMarginMm);

}  // namespace armpanel
