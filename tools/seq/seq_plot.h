// The six axes of a sequence against time, as playback runs it: each line held for its dwell.
#pragma once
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

// Seconds playback holds a line: its time byte, 0 giving the half-second default.
double dwell_s(const pos& p);

// One colour per axis with a legend, gridlines, line numbers and seconds along the time axis,
// in the program's own font; `title` above the legend.
RgbImage plot_sequence(const std::vector<pos>& poses, int width, int height, const std::string& title);

}  // namespace armpanel
