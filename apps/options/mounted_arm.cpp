#include "apps/options/mounted_arm.h"

#include <cmath>

#include "geometry/kinematics.h"

namespace armpanel {
namespace {

// The value the row gives an angle; an angle past the row: the nearer end.
double value_of(const JointTable& table, Joint j, double angle) {
    if (const auto v = table.axis_value(j, angle)) return *v;
    return std::fabs(angle - table.value(j, kAxisMin)) < std::fabs(angle - table.value(j, kAxisMax)) ? double{kAxisMin}
                                                                                                    : double{kAxisMax};
}

}  // namespace

void mount_simulated_arm(SimulatedCard& card, const std::vector<ArmMount>& mounts, const ServoMap& files,
                         const JointTable& table) {
    for (const ArmMount& m : mounts) card.set_true_mount(m.axis, {m.offset, m.scale, m.bow});
    FilesFrame frame;
    // an output's pulse as servo.txt has it, as a value of the defaults' range
    frame.shaft = [files, given = default_servo_map()](int axis, double v) {
        const AxisMap &f = files.axes[axis], &g = given.axes[axis];
        const double pulse = f.low_us + double(f.high_us - f.low_us) * v / kAxisMax;
        return (pulse - g.low_us) * kAxisMax / (g.high_us - g.low_us);
    };
    // the angles the defaults' rows give the arm, as the values arm.txt's rows give those angles
    frame.seen = [table, given = default_joint_table()](double (&at)[kCardAxes]) {
        const JointAngles truly = joint_angles(at, given);
        for (Joint j : {Joint::base, Joint::shoulder, Joint::elbow, Joint::gripper}) {
            const int axis = j == Joint::gripper ? kCardAxes - 1 : static_cast<int>(j);
            at[axis] = value_of(table, j, truly[j]);
        }
        // the wrist's pair: its bend the mean of axes 3 and 4, its turn half their difference
        const double mean = value_of(table, Joint::bend, truly[Joint::bend]);
        const double half = value_of(table, Joint::turn, truly[Joint::turn]) - kAxisCentre;
        at[3] = mean + half;
        at[4] = mean - half;
    };
    card.set_files_frame(std::move(frame));
}

}  // namespace armpanel
