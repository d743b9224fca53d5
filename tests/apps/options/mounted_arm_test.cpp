// The simulated arm of --mount stays the same arm whatever the files become: with servo.txt and
// arm.txt at their defaults it stands where the replay's mounts put it, and once the files are
// those a calibration of it gives, what the program commands and where the arm stands agree.
#include "apps/options/mounted_arm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/kinematics.h"
#include "platform/card_registers.h"

namespace armpanel {
namespace {

constexpr ArmMount kElbowTurnedRound{2, 5, -1};
constexpr ArmMount kBaseOffset{0, 12, 1.1};

// The program's output of one axis, the card's arm at once where it is sent.
void command(SimulatedCard& card, int axis, int value) {
    card.write(kCardSegment, kCardOutputs + static_cast<unsigned>(axis), static_cast<std::uint8_t>(value), 0);
}

TEST(MountedArm, WithTheDefaultFilesItStandsWhereTheMountPutsIt) {
    SimulatedCard card;
    card.set_instant();
    mount_simulated_arm(card, {kElbowTurnedRound, {4, -6, -1}, {5, 0, 1, 10}}, default_servo_map(), default_joint_table());
    // (at 0 and 255 the wrist's pair would turn past its row's ends, where the view holds it)
    for (int v : {10, 40, 128, 200, 245}) {
        for (int axis : {1, 2, 3, 4, 5}) command(card, axis, v);
        const double from_middle = (v - 128) / 128.0;
        EXPECT_NEAR(card.true_position(5), v + 10 * (1 - from_middle * from_middle), 1e-6) << "bowed: " << v;
        EXPECT_NEAR(card.true_position(2), std::clamp(128 - (v - 128) + 5.0, 0.0, 255.0), 1e-6) << v;
        EXPECT_NEAR(card.true_position(4), std::clamp(128 - (v - 128) - 6.0, 0.0, 255.0), 1e-6) << "a wrist servo: " << v;
        EXPECT_NEAR(card.true_position(3), v, 1e-6) << "its pair, as it is: " << v;
        EXPECT_NEAR(card.true_position(1), v, 1e-6) << "an axis with no mount: " << v;
    }
}

// Files that tell the same arm otherwise (the wrist's rows halved, the shoulder on other pulses
// and rows): the joints stand where they stood, told in the files' terms.
TEST(MountedArm, OtherFilesTellTheSameArm) {
    ServoMap map = default_servo_map();
    map.axes[1].low_us = 1200;  // the same pulses, half as many degrees a unit
    map.axes[1].high_us = 1700;
    JointTable files = default_joint_table(), truth = default_joint_table();
    files.rows[static_cast<int>(Joint::shoulder)] = {-45, 45};
    files.rows[static_cast<int>(Joint::bend)] = {-45, 45};
    files.rows[static_cast<int>(Joint::turn)] = {-45, 45};
    SimulatedCard card;
    card.set_instant();
    mount_simulated_arm(card, {}, map, files);
    const int poses[][3] = {{128, 100, 150}, {40, 90, 70}, {200, 140, 120}};
    for (const auto& p : poses) {
        command(card, 1, p[0]);
        command(card, 3, p[1]);
        command(card, 4, p[2]);
        double seen[kCardAxes], truly[kCardAxes];
        for (int a = 0; a < kCardAxes; ++a) seen[a] = card.true_position(a);
        for (int a = 0; a < kCardAxes; ++a) truly[a] = kAxisCentre;
        truly[1] = (1200 + 500.0 * p[0] / 255 - 1000) * 255 / 1000;  // the shoulder's pulse on the defaults' range
        truly[3] = p[1];
        truly[4] = p[2];
        const JointAngles told = joint_angles(seen, files), real = joint_angles(truly, truth);
        for (Joint j : {Joint::shoulder, Joint::bend, Joint::turn})
            EXPECT_NEAR(told[j], real[j], 1e-6) << static_cast<int>(j) << " at " << p[0] << " " << p[1] << " " << p[2];
    }
}

// The files a calibration by eye gives each mounted joint: its pulse range the pulses at its two
// mechanical ends, its row the true angles there.
struct Calibrated {
    ServoMap map = default_servo_map();
    JointTable table = default_joint_table();
};
Calibrated calibrate(const ArmMount (&mounts)[2]) {
    Calibrated c;
    const JointTable truth = default_joint_table();
    for (const ArmMount& m : mounts) {
        // the value of the defaults' range, and so the pulse, at which the joint reaches each end
        const double at_0 = 128 + (0 - 128 - m.offset) / m.scale, at_255 = 128 + (255 - 128 - m.offset) / m.scale;
        auto pulse = [](double v) { return 1000 + 1000 * std::clamp(v, 0.0, 255.0) / 255; };
        const double low = std::min(pulse(at_0), pulse(at_255)), high = std::max(pulse(at_0), pulse(at_255));
        c.map.axes[m.axis].low_us = static_cast<int>(std::lround(low));
        c.map.axes[m.axis].high_us = static_cast<int>(std::lround(high));
        auto angle = [&](double us) {
            const double v = (us - 1000) * 255 / 1000;
            return truth.value(static_cast<Joint>(m.axis), std::clamp(128 + m.scale * (v - 128) + m.offset, 0.0, 255.0));
        };
        c.table.rows[m.axis] = {angle(c.map.axes[m.axis].low_us), angle(c.map.axes[m.axis].high_us)};
    }
    return c;
}

TEST(MountedArm, OnceTheFilesAreCalibratedTheCommandedAndTheTrueJointAgree) {
    const ArmMount mounts[2] = {kBaseOffset, kElbowTurnedRound};
    const Calibrated files = calibrate(mounts);
    SimulatedCard card, plain;
    card.set_instant();
    plain.set_instant();
    mount_simulated_arm(card, {mounts[0], mounts[1]}, files.map, files.table);
    for (const ArmMount& m : mounts) plain.set_true_mount(m.axis, {m.offset, m.scale});  // the files not followed
    double plain_worst = 0;
    for (const ArmMount& m : mounts) {
        const Joint j = static_cast<Joint>(m.axis);
        for (int v = 10; v <= 245; v += 5) {
            command(card, m.axis, v);
            command(plain, m.axis, v);
            const double commanded = files.table.value(j, v);
            EXPECT_NEAR(files.table.value(j, card.true_position(m.axis)), commanded, 1.0) << "axis " << m.axis << " at " << v;
            plain_worst = std::max(plain_worst, std::fabs(files.table.value(j, plain.true_position(m.axis)) - commanded));
        }
    }
    EXPECT_GT(plain_worst, 10.0) << "a mount that followed the files would not be the same arm";
}

}  // namespace
}  // namespace armpanel
