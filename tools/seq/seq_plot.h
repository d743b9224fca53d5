// The six axes of a sequence against time, as playback runs it: each line held for its dwell.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "arm/pos.h"
#include "picture/png_image.h"

namespace armpanel {

constexpr int kPlotWidth = 800;  // default picture size
constexpr int kPlotHeight = 360;
constexpr int kPlotMinWidth = 240;
constexpr int kPlotMinHeight = 160;
constexpr int kPlotMaxSide = 4096;
constexpr int kPlotLeft = 56, kPlotRight = 16;  // margins beside the plot area, in pixels

// Seconds playback holds a line: until the first clock tick (1/18.2 s) past its time byte, 0
// giving the half-second default.
double dwell_s(const pos& p);
// When each line starts as playback runs the sequence (from its start, the first line standing),
// and when the last one ends.
std::vector<double> line_starts(const std::vector<pos>& poses);
// A rectangle given by two corners, both included, in any order: the plots' lines and ticks.
void box(Canvas& c, int x0, int y0, int x1, int y1, std::uint32_t colour);

// Where an arm really is: axis k's value (0..255) at t seconds into the run.
using ArmPath = std::function<double(int axis, double t_s)>;

// One colour per axis with a legend, gridlines, line numbers and seconds along the time axis,
// in the program's own font; `title` above the legend. Given an arm's path, it is drawn in the
// axes' paler colours under the line steps, over as long as the arm takes.
RgbImage plot_sequence(const std::vector<pos>& poses, int width, int height, const std::string& title,
                       const ArmPath& arm = {}, double arm_end_s = 0);

}  // namespace armpanel
