#include "tools/seq/seq_urdf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geometry/kinematics.h"

namespace armpanel {
namespace {

constexpr double kLinkRadiusM = 0.015;   // the links drawn as rods this thick
constexpr double kBaseRadiusM = 0.05;    // the base drawn as a disc on the floor
constexpr double kBaseHeightM = 0.02;
constexpr double kEffortNm = 1.0;        // the servos' torque is not known: a placeholder
constexpr double kMetresPerMm = 0.001;

std::string num(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6g", std::fabs(v) < 1e-12 ? 0.0 : v);
    return buf;
}

// The joint's travel: its soft limits of arm.txt, else all its row gives (degrees; the gripper mm).
JointLimit travel(const JointTable& t, Joint j) {
    const auto& limit = t.limits[static_cast<int>(j)];
    if (limit) return *limit;
    const JointRow& r = t.row(j);
    return {std::min(r.at_0, r.at_255), std::max(r.at_0, r.at_255)};
}

// Its fastest: the row's whole travel in a second, the pace of a servo at the card's default speed.
double velocity(const JointTable& t, Joint j, double per_unit) {
    const JointRow& r = t.row(j);
    return std::max(std::fabs(r.at_255 - r.at_0) * per_unit, 1e-3);
}

// A link drawn as an upright cylinder from its joint along its z.
std::string disc(const char* name, double radius_m, double height_m) {
    return "  <link name=\"" + std::string(name) + "\">\n"
           "    <visual>\n"
           "      <origin xyz=\"0 0 " + num(height_m / 2) + "\" rpy=\"0 0 0\"/>\n"
           "      <geometry><cylinder radius=\"" + num(radius_m) + "\" length=\"" + num(height_m) + "\"/></geometry>\n"
           "    </visual>\n"
           "  </link>\n";
}

// A link drawn as a rod from its joint along its z.
std::string rod(const char* name, double length_m) { return disc(name, kLinkRadiusM, length_m); }

std::string joint(const JointTable& t, Joint j, const char* parent, const char* child, double z_m, const char* axis) {
    const JointLimit l = travel(t, j);
    return "  <joint name=\"" + std::string(joint_name(j)) + "\" type=\"revolute\">\n"
           "    <parent link=\"" + parent + "\"/>\n"
           "    <child link=\"" + child + "\"/>\n"
           "    <origin xyz=\"0 0 " + num(z_m) + "\" rpy=\"0 0 0\"/>\n"
           "    <axis xyz=\"" + axis + "\"/>\n"
           "    <limit lower=\"" + num(radians(l.low)) + "\" upper=\"" + num(radians(l.high)) + "\" effort=\"" +
           num(kEffortNm) + "\" velocity=\"" + num(velocity(t, j, kPi / 180)) + "\"/>\n"
           "  </joint>\n";
}

// A finger from the palm to the tip, sliding across the hand: half the gripper's opening each.
std::string finger(const JointTable& t, const char* name, const char* axis, bool mimic) {
    const JointLimit l = travel(t, Joint::gripper);
    const double scale = t.links.hand_mm / ArmLinks{}.hand_mm;
    const double length_m = kFingerMm * scale * kMetresPerMm;
    const double root_m = (kWristBodyMm + kPalmMm) * scale * kMetresPerMm;
    std::string s = "  <link name=\"" + std::string(name) + "\">\n"
                    "    <visual>\n"
                    "      <origin xyz=\"0 0 " + num(length_m / 2) + "\" rpy=\"0 0 0\"/>\n"
                    "      <geometry><box size=\"0.006 0.006 " + num(length_m) + "\"/></geometry>\n"
                    "    </visual>\n"
                    "  </link>\n"
                    "  <joint name=\"" + name + "\" type=\"prismatic\">\n"
                    "    <parent link=\"hand\"/>\n"
                    "    <child link=\"" + name + "\"/>\n"
                    "    <origin xyz=\"0 0 " + num(root_m) + "\" rpy=\"0 0 0\"/>\n"
                    "    <axis xyz=\"" + axis + "\"/>\n"
                    "    <limit lower=\"" + num(l.low / 2 * kMetresPerMm) + "\" upper=\"" + num(l.high / 2 * kMetresPerMm) +
                    "\" effort=\"" + num(kEffortNm) + "\" velocity=\"" +
                    num(velocity(t, Joint::gripper, kMetresPerMm / 2)) + "\"/>\n";
    if (mimic) s += "    <mimic joint=\"finger_left\" multiplier=\"1\" offset=\"0\"/>\n";
    return s + "  </joint>\n";
}

}  // namespace

std::string urdf_text(const JointTable& t) {
    const ArmLinks& l = t.links;
    const double base = l.base_mm * kMetresPerMm, upper = l.upper_mm * kMetresPerMm, fore = l.fore_mm * kMetresPerMm,
                 hand = l.hand_mm * kMetresPerMm;
    std::string s =
        "<?xml version=\"1.0\"?>\n"
        "<!-- The arm of armpanel's arm.txt: x forward, y to the arm's left, z up, from the middle of the\n"
        "     base on the floor; every joint at 0 stands the arm straight up. Axes 3 and 4 of the card are\n"
        "     a differential wrist: their mean is the joint bend, half their difference the joint turn. -->\n"
        "<robot name=\"" + std::string(kUrdfRobotName) + "\">\n" +
        disc("base_link", kBaseRadiusM, kBaseHeightM) + rod("turntable", base) + rod("upper_arm", upper) + rod("forearm", fore) +
        "  <link name=\"wrist\"/>\n" + rod("hand", hand) +
        "  <link name=\"tip\"/>\n" +
        joint(t, Joint::base, "base_link", "turntable", 0, "0 0 1") +
        joint(t, Joint::shoulder, "turntable", "upper_arm", base, "0 1 0") +
        joint(t, Joint::elbow, "upper_arm", "forearm", upper, "0 1 0") +
        joint(t, Joint::bend, "forearm", "wrist", fore, "0 1 0") +
        joint(t, Joint::turn, "wrist", "hand", 0, "0 0 1") +
        "  <joint name=\"tip\" type=\"fixed\">\n"
        "    <parent link=\"hand\"/>\n"
        "    <child link=\"tip\"/>\n"
        "    <origin xyz=\"0 0 " + num(hand) + "\" rpy=\"0 0 0\"/>\n"
        "  </joint>\n" +
        finger(t, "finger_left", "0 1 0", false) + finger(t, "finger_right", "0 -1 0", true) +
        "</robot>\n";
    return s;
}

}  // namespace armpanel
