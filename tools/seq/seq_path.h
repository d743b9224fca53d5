// A sequence's moves as the arm makes them, checked along their way against the arm's soft limits
// and walls: where each line's move first crosses one.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "arm/pos.h"
#include "backends/servocard/servo_map.h"
#include "geometry/path_check.h"

namespace armpanel {

// Each line's move as playback makes it on the servo arm of `map` on a controller of `protocol`
// (planned as the servo card plans it, from where the arm is when the line is sent to where it is
// when the next one is); the first line's move stands still at it.
std::vector<ArmMove> sequence_moves(const std::vector<pos>& poses, const ServoMap& map, ServoProtocol protocol);

// Where the move to each line first crosses a limit or wall (nothing when it stays within): the
// first line's where it stands, the others' along the way from the line before.
std::vector<std::optional<MoveCrossing>> sequence_crossings(const std::vector<pos>& poses, const ServoMap& map,
                                                           ServoProtocol protocol, const JointTable& table);

// "the move to line 3 crosses 0.42 s in: the wrist would go below the floor at 20 mm (the wrist
// at x 120.3, y 0.0, z 19.9 mm)"; for line 0, "line 0 stands beyond a limit: ...".
std::string crossing_report(int line, const MoveCrossing& c, const JointTable& table);

}  // namespace armpanel
