// The arm view's joint table (arm.txt) on any text: each bad line is counted and named, and every
// row it leaves gives finite angles within the limits for every axis value; the links it leaves
// lie within theirs, and the joints found for a tip point on that arm put the tip there.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "arm/pos.h"
#include "geometry/inverse_kinematics.h"
#include "geometry/joint_table.h"
#include "fuzz/fuzz_support.h"
#include "platform/line_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JointTable table = default_joint_table();
    std::FILE* err = std::tmpfile();
    const int bad = apply_joint_lines(text, "arm.txt", table, err);
    std::rewind(err);
    int named = 0;
    std::string line;
    for (int c; (c = std::fgetc(err)) != EOF;) {
        if (c != '\n') {
            if (c < 0x20 || c >= 0x7f) broken("a control byte on stderr");
            line += static_cast<char>(c);
            continue;
        }
        if (line.rfind("arm.txt:", 0) != 0) broken("a message that names no file");
        ++named;
        line.clear();
    }
    std::fclose(err);
    if (bad < 0 || named != (bad > kLineFileMaxErrors ? kLineFileMaxErrors + 1 : bad)) broken("bad lines miscounted");
    for (int j = 0; j < kJointRows; ++j) {
        const Joint joint = static_cast<Joint>(j);
        const double limit = joint == Joint::gripper ? kGripperMaxOpeningMm : kJointMaxDegrees;
        for (double v : {-1.0, 0.0, 64.0, 128.0, 200.0, 255.0, 300.0}) {
            const double a = table.value(joint, v);
            if (!std::isfinite(a) || a < (joint == Joint::gripper ? 0.0 : -limit) || a > limit)
                broken("an angle out of its limits");
        }
    }
    const ArmLinks& l = table.links;
    for (double mm : {l.base_mm, l.upper_mm, l.fore_mm, l.hand_mm})
        if (!(mm >= kLinkMinMm && mm <= kLinkMaxMm)) broken("a link out of its limits");
    const TipGoal goals[] = {{{190, 30, 150}, -30, 128, 128}, {{-120, 200, 80}, 10, 60, 255},
                             {{l.upper_mm, 0, l.base_mm + l.fore_mm}, 0, 200, 0}};
    for (const TipGoal& goal : goals) {
        const TipSolution s = solve_tip(goal, table);
        if (!s.ok()) continue;
        pos p{};
        for (int i = 0; i < kAxes; ++i) {
            if (!(s.axes[i] >= kAxisMin && s.axes[i] <= kAxisMax)) broken("an axis out of its range");
            p.a[i] = static_cast<unsigned char>(std::lround(s.axes[i]));
        }
        if (!within_reach(p)) broken("a solution that breaks the reach rule");
        if (!(length(tip_goal(s.axes, table).tip - goal.tip) < 0.5)) broken("a solution whose tip is elsewhere");
    }
    return 0;
}
