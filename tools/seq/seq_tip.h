// Where each line of a sequence puts the gripper: its tip in mm and its pitch in degrees, as a
// table or CSV, and the tip's height and reach plotted against time.
#pragma once
#include <string>
#include <vector>

#include "arm/pos.h"
#include "geometry/joint_table.h"
#include "picture/png_image.h"

namespace armpanel {

struct LineTip {
    double x, y, z;    // mm from the middle of the base on the floor: x forward, y left, z up
    double pitch_deg;  // the gripper's angle from the horizontal
    std::string crossing = {};  // what the move to the line crosses ("" when nothing)
};

std::vector<LineTip> sequence_tips(const std::vector<pos>& poses, const JointTable& table);
// "line  x  y  z  pitch" and a row per line, millimetres and degrees to one decimal; a line whose
// move crosses a limit ends in "  crosses: WHAT".
std::string tip_table(const std::vector<LineTip>& tips);
// Header "line,x,y,z,pitch,crosses" and a row per line (crosses 1 when its move crosses a limit).
std::string tip_csv(const std::vector<LineTip>& tips);

// The tip's height above the floor and its reach from the base's axis, each line held for its
// dwell, on the same time axis as the axis plot.
RgbImage plot_tip(const std::vector<pos>& poses, const JointTable& table, int width, int height);
// The pictures one above the other (of one width).
RgbImage stacked(const RgbImage& top, const RgbImage& bottom);

}  // namespace armpanel
