/*
 * Runs each pose through tip_goal for the tip's place and pitch, and gives the list out as aligned
 * text, CSV or a picture. sequence_tips leaves crossing empty, so a caller that wants crossings
 * shown fills it in before calling tip_table or tip_csv. plot_tip works out its own tips and takes
 * its side margins and line times from the axis plot's code.
 */
#include "tools/seq/seq_tip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geometry/inverse_kinematics.h"
#include "platform/font.h"
#include "tools/seq/seq_plot.h"

namespace armpanel {
namespace {

constexpr std::uint32_t kPaper = rgb(255, 255, 255);
constexpr std::uint32_t kInk = rgb(0, 0, 0);
constexpr std::uint32_t kGrid = rgb(208, 208, 208);
constexpr std::uint32_t kHeightColour = rgb(200, 0, 0);
constexpr std::uint32_t kReachColour = rgb(0, 0, 170);
constexpr int kTop = 26, kBottom = 16;    // room for the legend above, the ticks below
constexpr double kLeastTopMm = 100.0;     // the value axis reaches at least this
constexpr double kGridStepsMm[] = {25, 50, 100, 200, 250, 500, 1000};
constexpr int kLeastGridPx = 24;

std::string one_decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
    return buf;
}

std::string padded(const std::string& s, std::size_t width) {
    // The sizes are unsigned, so the test keeps the difference from wrapping; text wider than the
    // column goes out whole.
    return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
}

}  // namespace

std::vector<LineTip> sequence_tips(const std::vector<pos>& poses, const JointTable& table) {
    std::vector<LineTip> tips;
    for (const pos& p : poses) {
        double axes[kAxes];
        for (int i = 0; i < kAxes; ++i) axes[i] = p.a[i];
        const TipGoal g = tip_goal(axes, table);
        tips.push_back({g.tip.x, g.tip.y, g.tip.z, g.pitch_deg, ""});
    }
    return tips;
}

std::string tip_table(const std::vector<LineTip>& tips) {
    std::string s = "line       x       y       z   pitch\n";
    for (std::size_t i = 0; i < tips.size(); ++i) {
        const LineTip& t = tips[i];
        // The widths 4 and 8 match the heading's columns and have to change with it.
        s += padded(std::to_string(i), 4);
        for (double v : {t.x, t.y, t.z, t.pitch_deg}) s += padded(one_decimal(v), 8);
        if (!t.crossing.empty()) s += "  crosses: " + t.crossing;
        s += "\n";
    }
    return s;
}

std::string tip_csv(const std::vector<LineTip>& tips) {
    std::string s = "line,x,y,z,pitch,crosses\n";
    for (std::size_t i = 0; i < tips.size(); ++i) {
        const LineTip& t = tips[i];
        s += std::to_string(i);
        for (double v : {t.x, t.y, t.z, t.pitch_deg}) s += "," + one_decimal(v);
        // Only a flag goes out, so commas in the crossing's text cannot split the row.
        s += t.crossing.empty() ? ",0\n" : ",1\n";
    }
    return s;
}

RgbImage plot_tip(const std::vector<pos>& poses, const JointTable& table, int width, int height) {
    Canvas c;
    c.resize(width, height);
    fill_rect(c, 0, 0, width, height, kPaper);
    const std::vector<LineTip> tips = sequence_tips(poses, table);
    std::vector<double> heights, reaches;
    for (const LineTip& t : tips) {
        heights.push_back(t.z);
        // Reach is the level distance from the base's axis, x 30 and y 40 giving 50; it is not
        // negative, so only heights can pull the axis below zero.
        reaches.push_back(std::hypot(t.x, t.y));
    }

    // the legend: what each line is, in millimetres
    int x = 8;
    for (auto [name, colour] : {std::pair{"tip height", kHeightColour}, std::pair{"reach", kReachColour}}) {
        box(c, x, 11, x + 15, 12, colour);
        x = draw_text(c, x + 20, 8, name, colour) + 16;
    }
    draw_text(c, x, 8, "(mm)", kInk);

    const int x0 = kPlotLeft, x1 = width - kPlotRight, y0 = kTop, y1 = height - kBottom;
    double top_mm = kLeastTopMm;
    for (double v : heights) top_mm = std::max(top_mm, v);
    for (double v : reaches) top_mm = std::max(top_mm, v);
    double step = kGridStepsMm[std::size(kGridStepsMm) - 1];
    // The first step whose gridlines stand 24 px apart wins, else the largest stays. With 118 px
    // for 310 mm, 25 gives 9 px, 50 gives 19 and 100 gives 38, so the step is 100 and the top then
    // rounds up to 400.
    for (double s : kGridStepsMm)
        if ((y1 - y0) * s / top_mm >= kLeastGridPx) {
            step = s;
            break;
        }
    top_mm = std::ceil(top_mm / step) * step;
    double lowest_mm = 0;  // a tip below the floor shows under the zero line
    for (double v : heights) lowest_mm = std::min(lowest_mm, v);
    // Rounded down to a whole step, so that zero stays on a gridline: a lowest tip of -30 with
    // step 100 starts the axis at -100.
    const double bottom_mm = std::floor(lowest_mm / step) * step;
    // The top is at least 100 and the bottom at most 0, so the divisor stays positive.
    auto y_at = [&](double mm) { return y1 - static_cast<int>(std::lround((mm - bottom_mm) / (top_mm - bottom_mm) * (y1 - y0))); };
    for (double mm = bottom_mm; mm <= top_mm + 1e-9; mm += step) {
        box(c, x0, y_at(mm), x1, y_at(mm), kGrid);
        const std::string s = std::to_string(static_cast<int>(mm));
        draw_text(c, x0 - 4 - text_width(s.c_str()), y_at(mm) - kGlyphSize / 2, s.c_str(), kInk);
    }

    const std::vector<double> start = line_starts(poses);
    // Without poses the only start is 0, and x_at would divide by it.
    const double total = poses.empty() ? 1 : start.back();
    auto x_at = [&](double t) { return x0 + static_cast<int>(std::lround(t / total * (x1 - x0))); };
    for (std::size_t i = 0; i < poses.size(); ++i) box(c, x_at(start[i]), y1, x_at(start[i]), y1 + 2, kInk);
    box(c, x0, y0, x0, y1, kInk);
    // This edge stands at bottom_mm, which is the floor only while no tip goes below it.
    box(c, x0, y1, x1, y1, kInk);

    // each as a held step, as the axes are drawn above it
    for (auto [values, colour] : {std::pair{&heights, kHeightColour}, std::pair{&reaches, kReachColour}}) {
        for (std::size_t i = 0; i < values->size(); ++i) {
            // start has one entry more than poses, the end of the last line, so i + 1 is valid
            // here for the last line too.
            const int y = y_at((*values)[i]), xa = x_at(start[i]), xb = x_at(start[i + 1]);
            box(c, xa, y, xb, y + 1, colour);
            if (i + 1 < values->size()) box(c, xb, y, xb + 1, y_at((*values)[i + 1]), colour);
        }
    }
    return canvas_image(c);
}

// The rows of bottom are appended as they are under top's width, so they line up only when both
// widths are equal.
RgbImage stacked(const RgbImage& top, const RgbImage& bottom) {
    RgbImage image = top;
    image.height += bottom.height;
    image.pixels.insert(image.pixels.end(), bottom.pixels.begin(), bottom.pixels.end());
    return image;
}

}  // namespace armpanel
