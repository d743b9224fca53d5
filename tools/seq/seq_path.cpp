#include "tools/seq/seq_path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tools/seq/seq_servo.h"

namespace armpanel {
namespace {

std::string decimals(double v, int places) {
    char buf[48];
    // A value that would round to zero prints as plain zero, without a minus sign: at one place,
    // -0.04 is under 0.05 and gives 0.0.
    std::snprintf(buf, sizeof buf, "%.*f", places, std::fabs(v) < 0.5 * std::pow(10.0, -places) ? 0.0 : v);
    return buf;
}

const char* point_name(ArmPoint p) { return p == ArmPoint::elbow ? "elbow" : p == ArmPoint::wrist ? "wrist" : "tip"; }

// Where the crossing part stands: the point in mm, or the joint's angle.
std::string where(const MoveCrossing& c, const JointTable& table) {
    if (c.limit.kind == LimitKind::joint) {
        const double angle = joint_angles(c.axes, table)[c.limit.joint];
        return std::string("the ") + joint_name(c.limit.joint) + " at " + decimals(angle, 1) +
               (c.limit.joint == Joint::gripper ? " mm" : " degrees");
    }
    const ArmFrame f = arm_frame(c.axes, table);
    const Vec3 p = c.limit.point == ArmPoint::elbow ? f.elbow : c.limit.point == ArmPoint::wrist ? f.wrist : f.tip;
    return std::string("the ") + point_name(c.limit.point) + " at x " + decimals(p.x, 1) + ", y " + decimals(p.y, 1) +
           ", z " + decimals(p.z, 1) + " mm";
}

}  // namespace

std::vector<ArmMove> sequence_moves(const std::vector<pos>& poses, const ServoMap& map, ServoProtocol protocol) {
    const ServoRun run = servo_run(poses, map, protocol);
    // Each pose_at holds its own line and a share of this copy, so the moves stay usable after run
    // and the caller's map are gone.
    const auto arm = std::make_shared<const ServoMap>(map);
    std::vector<ArmMove> moves;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const LineMove& line = run.lines[i];
        // A move is cut off when the next line is sent, arrived or not; the last one runs until
        // the arm settles.
        const double end = i + 1 < run.lines.size() ? run.lines[i + 1].start_s : run.settled_s;
        ArmMove m;
        m.duration_s = std::max(0.0, end - line.start_s);
        m.pose_at = [line, arm](double s, double (&axes)[kAxes]) {
            for (int k = 0; k < kAxes; ++k) axes[k] = line_value_at(line, *arm, k, s);
        };
        moves.push_back(m);
    }
    return moves;
}

std::vector<std::optional<MoveCrossing>> sequence_crossings(const std::vector<pos>& poses, const ServoMap& map,
                                                           ServoProtocol protocol, const JointTable& table) {
    std::vector<std::optional<MoveCrossing>> found(poses.size());
    // The result keeps one empty entry per pose even when there is nothing to check.
    if (poses.empty() || !limits_anything(table)) return found;
    MoveCrossing first{};
    for (int k = 0; k < kAxes; ++k) first.axes[k] = poses[0].a[k];
    if (first_crossing(first.axes, table, first.limit)) found[0] = first;
    const std::vector<ArmMove> moves = sequence_moves(poses, map, protocol);
    for (std::size_t i = 1; i < moves.size(); ++i) found[i] = move_crossing(moves[i], table);
    return found;
}

std::string crossing_report(int line, const MoveCrossing& c, const JointTable& table) {
    const std::string what = crossing_text(c.limit) + " (" + where(c, table) + ")";
    if (line == 0) return "line 0 stands beyond a limit: " + what;
    return "the move to line " + std::to_string(line) + " crosses " + decimals(c.at_s, 2) + " s in: " + what;
}

}  // namespace armpanel
