// The sequence's moves that cross a limit or wall of the arm, for the path to draw in red: the
// move to each line taken as the straight way in joint space from the line before (the way a paced
// move goes when the line's time lets it arrive).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/joint_table.h"
#include "geometry/vec3.h"
#include "facts/arm_facts.h"

namespace armpanel {

constexpr int kCrossingCurvePoints = 24;  // tips along a crossing move, to show where it goes

using PathLine = std::array<std::uint8_t, kAxes>;

class PathCrossings {
public:
    // For each line, the tips along its move when that move crosses (the first line: its own tip
    // when it stands beyond a limit), else nothing. Moves whose two lines are as they were at the
    // last call are not checked again.
    void update(const std::vector<PathLine>& lines, const JointTable& table);
    // As the last update found them, one for each of its lines.
    const std::vector<std::vector<Vec3>>& curves() const { return curves_; }

private:
    std::vector<PathLine> lines_;
    std::vector<std::vector<Vec3>> curves_;
};

}  // namespace armpanel
