// The differential wrist calibrated in its own terms: the user moves its two servos (A on axis 3,
// B on axis 4) and marks where it stands straight (no bend, no turn), at a known bend, at a known
// turn, and at the ends of its bend and of its turn. Each servo's pulse range and direction, and
// arm.txt's `bend` and `turn` rows and limits, follow: the wrist's bend is the mean of the two
// axes and its turn half their difference, so that a servo mounted the other way round gets its
// pulses the other way round.
#pragma once
#include <optional>
#include <string>

#include "calibration/joint_calibration.h"
#include "geometry/joint_table.h"

namespace armpanel {

constexpr double kWristFitDeg = 2.0;  // the marks must fit a differential wrist this closely

// The two servos' pulses at one pose of the wrist.
struct WristPulses {
    double a_us;
    double b_us;
};

struct WristMarks {
    WristPulses straight;         // bend 0, turn 0
    WristPulses bend;             // at bend_deg, no turn
    double bend_deg;              // not 0
    WristPulses turn;             // at turn_deg, no bend
    double turn_deg;              // not 0
    WristPulses bend_ends[2];     // bent as far as it goes, either way
    WristPulses turn_ends[2];     // turned as far as it goes, either way
};

// servo.txt's `pulse AT0 AT255` of one servo: the pulses at axis values 0 and 255, whole
// microseconds; at_255 below at_0 for a servo turned round.
struct ServoPulseRange {
    int at_0_us;
    int at_255_us;
};

struct WristCalibration {
    ServoPulseRange a, b;        // axes 3 and 4
    JointRow bend, turn;         // arm.txt's rows
    JointLimit bend_limit, turn_limit;
};

// The calibration, or why the marks give none ("the bend moves servo B too little ...").
std::optional<WristCalibration> calibrate_wrist(const WristMarks& marks, std::string& why,
                                                double margin_deg = kCalibrationMarginDeg);

struct WristAngles {
    double bend_deg;
    double turn_deg;
};
// Where a calibration's files put the wrist for its servos' pulses (the rows taken as straight
// lines through their two ends).
WristAngles wrist_angles(const WristCalibration& c, const WristPulses& p);

}  // namespace armpanel
