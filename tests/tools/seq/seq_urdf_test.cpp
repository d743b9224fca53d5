// armpanel-seq urdf: the robot it writes is one that check_urdf accepts, and its chain of joints,
// followed at the angles of a pose, puts the elbow, the wrist and the tip where the arm view has them.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "geometry/kinematics.h"
#include "tests/platform/temp_dir.h"
#include "tests/tools/seq/seq_run.h"
#include "tools/seq/seq_cli.h"

namespace armpanel {
namespace {

// The tool takes its command from the first argument, so "urdf" goes in front; args is a copy, so
// the caller's list stays as it was.
Outcome urdf(std::vector<std::string> args) {
    args.insert(args.begin(), "urdf");
    return seq(args);
}

// A joint of the URDF as written: where it sits on its parent, about what it turns, how far.
struct UrdfJoint {
    std::string type, parent, child;
    // Metres, in the frame of the parent link; place() turns them into millimetres only at its
    // end.
    Vec3 origin, axis;
    // Radians for a revolute joint, metres for a sliding one; both stay 0 when the joint's text
    // has no lower and upper pair.
    double lower = 0, upper = 0;
};

// Reads the three numbers of an xyz attribute: "0 0 0.14" gives z = 0.14.
Vec3 vec(const std::string& s) {
    Vec3 v;
    std::sscanf(s.c_str(), "%lf %lf %lf", &v.x, &v.y, &v.z);
    return v;
}

// Reads the joints with regular expressions, not an XML parser, so it relies on the order in which
// the attributes are written: name before type, lower right before upper.
std::map<std::string, UrdfJoint> joints_of(const std::string& text) {
    std::map<std::string, UrdfJoint> joints;
    // The lazy body stops at the first closing tag; a greedy one would run to the last and swallow
    // the joints between. [\s\S] is there because a dot does not match a newline.
    const std::regex joint(R"re(<joint name="([^"]+)" type="([^"]+)">([\s\S]*?)</joint>)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), joint); it != std::sregex_iterator(); ++it) {
        // A named string, because m keeps iterators into it: a temporary would be gone before m[1]
        // is read.
        const std::string body = (*it)[3];
        std::smatch m;
        UrdfJoint j;
        j.type = (*it)[2];
        if (std::regex_search(body, m, std::regex(R"re(<parent link="([^"]+)")re"))) j.parent = m[1];
        if (std::regex_search(body, m, std::regex(R"re(<child link="([^"]+)")re"))) j.child = m[1];
        if (std::regex_search(body, m, std::regex(R"re(<origin xyz="([^"]+)")re"))) j.origin = vec(m[1]);
        if (std::regex_search(body, m, std::regex(R"re(<axis xyz="([^"]+)")re"))) j.axis = vec(m[1]);
        if (std::regex_search(body, m, std::regex(R"re(lower="([^"]+)" upper="([^"]+)")re"))) {
            j.lower = std::stod(m[1]);
            j.upper = std::stod(m[2]);
        }
        // Keyed by joint name, so a name written twice keeps its last joint.
        joints[(*it)[1]] = j;
    }
    return joints;
}

// A rotation (three columns) and a place: a link's frame in the world.
struct Frame {
    // Starts as the world's own axes at the origin, which is where the root link sits.
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, at;
    // Turns v from link axes to world axes without adding the place, so it serves for directions
    // and offsets alike.
    Vec3 apply(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
};

// Rodrigues: v turned by `angle` about the unit `axis`.
Vec3 turned(Vec3 v, Vec3 axis, double angle) {
    // The axis must have length 1. Turning x about z by 90 degrees leaves only the cross product,
    // which is y.
    return v * std::cos(angle) + cross(axis, v) * std::sin(angle) + axis * (dot(axis, v) * (1 - std::cos(angle)));
}

// The world place of `link`, the chain followed from the root at the joints' values (radians).
Vec3 place(const std::map<std::string, UrdfJoint>& joints, const std::map<std::string, double>& values,
           const std::string& link) {
    // Points into the caller's map, which stays unchanged while the chain is in use.
    std::vector<const std::pair<const std::string, UrdfJoint>*> chain;
    // Climbs from the link to the root: finds the joint whose child is this link, then goes on
    // from that joint's parent. The root is the link that is no joint's child.
    for (std::string at = link;;) {
        const auto it = std::find_if(joints.begin(), joints.end(), [&](const auto& j) { return j.second.child == at; });
        if (it == joints.end()) break;
        // The climb meets the joints from the tip down, but they must be applied from the root up,
        // so each goes in at the front.
        chain.insert(chain.begin(), &*it);
        at = it->second.parent;
    }
    Frame f;
    for (const auto* j : chain) {
        // The offset comes before the turn: it is given in the parent's frame, and the joint's own
        // turn does not move its origin.
        f.at = f.at + f.apply(j->second.origin);
        const auto v = values.find(j->first);
        // A joint without a value, such as a fixed one or a finger, adds its offset and no turn.
        if (j->second.type == "revolute" && v != values.end()) {
            // Taken once, before the columns change, so that all three turn about the same world
            // axis and stay at right angles.
            const Vec3 axis = f.apply(j->second.axis);
            f.x = turned(f.x, axis, v->second);
            f.y = turned(f.y, axis, v->second);
            f.z = turned(f.z, axis, v->second);
        }
    }
    return f.at * 1000.0;  // mm
}

// Tests write files and the tool opens them by bare name, so the fixture's folder has to be the
// current one.
class SeqUrdf : public TempDirTest {};

TEST_F(SeqUrdf, TheChainAtAPosesAnglesPutsTheArmWhereTheViewHasIt) {
    // The elbow's range runs downwards, from 130 to -130, so a sign lost between the arm's table
    // and the URDF would put the forearm elsewhere.
    write("arm.txt", "link base 140\nlink upper 150\nelbow 130 -130   # mounted the other way\nlink hand 95\n");
    const Outcome r = urdf({});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto joints = joints_of(r.out);
    for (const char* name : {"base", "shoulder", "elbow", "bend", "turn"})
        EXPECT_EQ(joints.count(name), 1u) << name << "\n" << r.out;
    JointTable t = default_joint_table();
    // Gives the expected side the same arm as the tool read, without going through the file.
    ASSERT_EQ(apply_joint_lines("link base 140\nlink upper 150\nelbow 130 -130\nlink hand 95\n", "arm.txt", t, nullptr), 0);
    // Raw axis values from 0 to 255: all centred, two uneven poses, and one with three axes at
    // their ends.
    const double poses[][kAxes] = {{128, 128, 128, 128, 128, 128}, {200, 60, 30, 150, 100, 10},
                                   {20, 230, 190, 90, 170, 255}, {128, 255, 0, 255, 128, 128}};
    for (const auto& axes : poses) {
        const JointAngles a = joint_angles(axes, t);
        // Keyed by the URDF's joint names, as place() looks them up; the angles come in degrees
        // and the URDF turns in radians.
        const std::map<std::string, double> values = {{"base", radians(a[Joint::base])},
                                                      {"shoulder", radians(a[Joint::shoulder])},
                                                      {"elbow", radians(a[Joint::elbow])},
                                                      {"bend", radians(a[Joint::bend])},
                                                      {"turn", radians(a[Joint::turn])}};
        const ArmFrame f = arm_frame(axes, t);
        // A link's frame begins at the joint that carries it, so upper_arm is compared with the
        // shoulder point and forearm with the elbow.
        const std::pair<const char*, Vec3> parts[] = {{"upper_arm", f.shoulder}, {"forearm", f.elbow}, {"wrist", f.wrist},
                                                      {"tip", f.tip}};
        // The limit of 1e-3 mm leaves room for the rounding of numbers written as text.
        for (const auto& [link, expected] : parts)
            EXPECT_LT(length(place(joints, values, link) - expected), 1e-3) << link << " at " << axes[0] << "," << axes[1];
    }
}

TEST_F(SeqUrdf, JointLimitsAreArmTxtsSoftLimitsElseTheWholeTravelInRadians) {
    // Only the elbow gets a limit, so the shoulder and base below show the whole travel. The
    // gripper's opening of 50 mm is shared by two fingers: 25 mm, or 0.025 m, each.
    write("arm.txt", "limit elbow -100 95\ngripper 0 50\n");
    const auto joints = joints_of(urdf({}).out);
    EXPECT_NEAR(joints.at("elbow").lower, radians(-100), 1e-5);
    EXPECT_NEAR(joints.at("elbow").upper, radians(95), 1e-5);
    EXPECT_NEAR(joints.at("shoulder").lower, radians(-90), 1e-5);
    EXPECT_NEAR(joints.at("base").upper, radians(135), 1e-5);
    EXPECT_NEAR(joints.at("finger_left").upper, 0.025, 1e-9) << "half the opening each";
    EXPECT_EQ(joints.at("finger_right").type, "prismatic");
}

TEST_F(SeqUrdf, CheckUrdfAcceptsTheRobotSavedWithO) {
    // The name differs from arm.txt, so these limits are reached only through --arm.
    write("limits.txt", "limit shoulder -60 80\nlimit turn -45 45\nlink fore 130\n");
    const Outcome r = urdf({"--arm", "limits.txt", "-o", "arm.urdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The checks above have run by now; a machine without check_urdf skips just the rest.
    if (std::system("command -v check_urdf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "check_urdf is not installed (Debian: liburdfdom-tools)";
    // The log is read only when the assertion fails, as its message is not built otherwise.
    ASSERT_EQ(std::system("check_urdf arm.urdf > check.log 2>&1"), 0) << [] {
        std::ifstream in("check.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::ifstream in("check.log");
    const std::string log(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(log.find("robot name is: armpanel_arm"), std::string::npos) << log;
    EXPECT_NE(log.find("Successfully Parsed XML"), std::string::npos) << log;
}

TEST_F(SeqUrdf, WrongCommandLinesAndFilesThatCannotBeWritten) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    // Status 2 is a wrong command line, 1 a file that could not be read or written.
    const Case cases[] = {
        {{"F.men"}, 2, "armpanel-seq: no file to name: F.men"},
        {{"-o"}, 2, "armpanel-seq: -o needs a value"},
        {{"--arm", "none.txt"}, 1, "armpanel-seq: none.txt: No such file or directory"},
        {{"-o", "no/such/arm.urdf"}, 1, "armpanel-seq: cannot write no/such/arm.urdf: "},
    };
    for (const Case& c : cases) {
        const Outcome r = urdf(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        // Compares the beginning only, as a usage line or the system's reason may follow.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    }
}

}  // namespace
}  // namespace armpanel
