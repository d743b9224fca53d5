#include "tools/seq/seq_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "state/state.h"
#include "picture/canvas.h"
#include "platform/clock.h"
#include "platform/font.h"

namespace armpanel {
namespace {

constexpr std::uint32_t kPaper = rgb(255, 255, 255);
constexpr std::uint32_t kInk = rgb(0, 0, 0);
constexpr std::uint32_t kGrid = rgb(208, 208, 208);
constexpr std::uint32_t kAxisColours[kAxes] = {rgb(0, 0, 170),   rgb(0, 150, 0),  rgb(200, 0, 0),
                                               rgb(170, 0, 170), rgb(170, 85, 0), rgb(0, 150, 150)};
constexpr int kLeft = kPlotLeft, kRight = kPlotRight, kBottom = 40;  // margins around the plot area
constexpr int kLegendRow = 14;  // height of a row of the title and legend
constexpr int kLabelGap = 8;  // least room between two labels
constexpr int kValueGrid[] = {kAxisMin, kAxisCentre / 2, kAxisCentre, kAxisCentre * 3 / 2, kAxisMax};

int text(Canvas& c, int x, int y, const std::string& s, std::uint32_t colour) { return draw_text(c, x, y, s.c_str(), colour); }
int width_of(const std::string& s) { return text_width(s.c_str()); }

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(s * 10) / 10);
    return buf;
}

// A step of 1, 2 or 5 times a power of ten, at least `least`.
double nice_step(double least) {
    double p = 1;
    while (p * 10 <= least) p *= 10;
    while (p > least && p > 0.1) p /= 10;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (p * m >= least) return p * m;
    return p * 10;
}

}  // namespace

void box(Canvas& c, int x0, int y0, int x1, int y1, std::uint32_t colour) {
    fill_rect(c, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1, colour);
}

double dwell_s(const pos& p) {
    // playback leaves a line at the first clock tick past its time, compared as the program does
    const double time = p.t ? p.t : kDefaultDwellS;
    long ticks = static_cast<long>(time * kTicksPerSecond);
    while (!(static_cast<double>(ticks) / kTicksPerSecond > time)) ++ticks;
    return static_cast<double>(ticks) / kTicksPerSecond;
}

std::vector<double> line_starts(const std::vector<pos>& poses) {
    // playback starts at a moment within a tick, half way on average, and counts its first line's
    // ticks from the tick it starts in: the first line goes out that much sooner
    std::vector<double> start{0};
    for (const pos& p : poses)
        start.push_back(start.back() + dwell_s(p) - (start.size() == 1 ? 0.5 / kTicksPerSecond : 0));
    return start;
}

RgbImage plot_sequence(const std::vector<pos>& poses, int width, int height, const std::string& title,
                       const ArmPath& arm, double arm_end_s) {
    Canvas c;
    c.resize(width, height);
    fill_rect(c, 0, 0, width, height, kPaper);

    // the title and the legend above the plot, in as many rows as the width needs
    int legend_x = 8, legend_y = 8;
    auto place = [&](int item_width) {
        if (legend_x > 8 && legend_x + item_width > width - 8) {
            legend_x = 8;
            legend_y += kLegendRow;
        }
        const int at = legend_x;
        legend_x += item_width + 2 * kLabelGap;
        return at;
    };
    text(c, place(width_of(title)), legend_y, title, kInk);
    for (int k = 0; k < kAxes; ++k) {
        const std::string name = "ax" + std::to_string(k);
        const int at = place(20 + width_of(name));
        box(c, at, legend_y + 3, at + 15, legend_y + 4, kAxisColours[k]);
        text(c, at + 20, legend_y, name, kAxisColours[k]);
    }
    const int x0 = kLeft, x1 = width - kRight, y0 = legend_y + kLegendRow + 6, y1 = height - kBottom;

    const std::vector<double> start = line_starts(poses);  // of each line, and the end of the last
    const double total = poses.empty() ? 1 : std::max(start.back(), arm ? arm_end_s : 0.0);
    auto x_at = [&](double t) { return x0 + static_cast<int>(std::lround(t / total * (x1 - x0))); };
    auto y_at = [&](int v) { return y1 - static_cast<int>(std::lround(v * (y1 - y0) / double(kAxisMax))); };

    // values: gridlines and labels
    for (int v : kValueGrid) {
        box(c, x0, y_at(v), x1, y_at(v), kGrid);
        const std::string s = std::to_string(v);
        text(c, x0 - 4 - width_of(s), y_at(v) - kGlyphSize / 2, s, kInk);
    }
    // lines: a tick at each start, a gridline and its number wherever a label fits
    const int line_row = y1 + 6, second_row = y1 + 6 + kGlyphSize + 6;
    text(c, 4, line_row, "line", kInk);
    text(c, 4, second_row, "s", kInk);
    int free_x = x0 - 1000;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const int x = x_at(start[i]);
        box(c, x, y1, x, y1 + 2, kInk);
        const std::string s = std::to_string(i);
        if (x - width_of(s) / 2 < free_x || x + width_of(s) / 2 > width) continue;
        box(c, x, y0, x, y1 - 1, kGrid);
        free_x = text(c, x - width_of(s) / 2, line_row, s, kInk) + kLabelGap;
    }
    // seconds along the same axis, at a step whose labels do not touch
    // (a label as wide as the total or a fraction such as 0.5, whichever is wider)
    const int label_px = std::max(width_of(seconds_text(total)), width_of("0.5")) + 2 * kLabelGap;
    const double step = nice_step(label_px * total / std::max(1, x1 - x0));
    for (int k = 0; !poses.empty() && k * step <= total + 1e-9; ++k) {
        const int x = x_at(k * step);
        const std::string s = seconds_text(k * step);
        box(c, x, second_row - 3, x, second_row - 2, kInk);
        text(c, std::min(x - width_of(s) / 2, width - width_of(s)), second_row, s, kInk);
    }
    // the frame of the plot area
    box(c, x0, y0, x0, y1, kInk);
    box(c, x0, y1, x1, y1, kInk);

    // the arm's own path, one dot a column, under the steps
    for (int k = 0; arm && !poses.empty() && k < kAxes; ++k) {
        // a third of the axis's colour, two thirds paper
        auto third = [&](int shift) {
            return static_cast<int>((((kAxisColours[k] >> shift) & 0xFF) + 2 * ((kPaper >> shift) & 0xFF)) / 3);
        };
        const std::uint32_t pale = rgb(third(16), third(8), third(0));
        int last_y = -1;
        for (int x = x0; x <= x1; ++x) {
            const double t = (x - x0) * total / std::max(1, x1 - x0);
            const int y = y1 - static_cast<int>(std::lround(arm(k, t) * (y1 - y0) / double(kAxisMax)));
            box(c, x, last_y < 0 ? y : last_y, x, y, pale);
            box(c, x, y + 1, x, y + 2, pale);
            last_y = y;
        }
    }
    // each axis as a held step: flat for the line's dwell, then straight to the next value
    for (int k = 0; k < kAxes; ++k) {
        for (std::size_t i = 0; i < poses.size(); ++i) {
            const int y = y_at(poses[i].a[k]), xa = x_at(start[i]), xb = x_at(start[i + 1]);
            box(c, xa, y, xb, y + 1, kAxisColours[k]);
            if (i + 1 < poses.size()) box(c, xb, y, xb + 1, y_at(poses[i + 1].a[k]), kAxisColours[k]);
        }
    }

    if (poses.empty()) text(c, (x0 + x1) / 2 - width_of("no lines") / 2, (y0 + y1) / 2, "no lines", kInk);
    return canvas_image(c);
}

}  // namespace armpanel
