#include "tools/seq/seq_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "state/state.h"
#include "platform/font.h"

namespace armpanel {
namespace {

constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kGrid{208, 208, 208};
constexpr Rgb kAxisColours[kAxes] = {{0, 0, 170}, {0, 150, 0}, {200, 0, 0}, {170, 0, 170}, {170, 85, 0}, {0, 150, 150}};
constexpr int kLeft = 56, kRight = 16, kBottom = 40;  // margins around the plot area
constexpr int kLegendRow = 14;  // height of a row of the title and legend
constexpr int kLabelGap = 8;  // least room between two labels
constexpr int kValueGrid[] = {0, 64, 128, 192, 255};

struct Canvas {
    RgbImage& image;
    void dot(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < image.width && y < image.height)
            image.pixels[static_cast<std::size_t>(y * image.width + x)] = c;
    }
    void box(int x0, int y0, int x1, int y1, Rgb c) {  // corners included, in any order
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) dot(x, y, c);
    }
    int text(int x, int y, const std::string& s, Rgb c) {  // top-left corner; returns the end
        for (const char ch : s) {
            const std::uint8_t* rows = glyph(static_cast<unsigned char>(ch));
            for (int r = 0; r < kGlyphSize; ++r)
                for (int b = 0; b < kGlyphSize; ++b)
                    if (rows[r] & (0x80 >> b)) dot(x + b, y + r, c);
            x += kGlyphSize;
        }
        return x;
    }
    static int width_of(const std::string& s) { return static_cast<int>(s.size()) * kGlyphSize; }
};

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

double dwell_s(const pos& p) { return p.t ? p.t : kDefaultDwellS; }

RgbImage plot_sequence(const std::vector<pos>& poses, int width, int height, const std::string& title,
                       const ArmPath& arm, double arm_end_s) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width * height), kPaper);
    Canvas c{image};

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
    c.text(place(Canvas::width_of(title)), legend_y, title, kInk);
    for (int k = 0; k < kAxes; ++k) {
        const std::string name = "ax" + std::to_string(k);
        const int at = place(20 + Canvas::width_of(name));
        c.box(at, legend_y + 3, at + 15, legend_y + 4, kAxisColours[k]);
        c.text(at + 20, legend_y, name, kAxisColours[k]);
    }
    const int x0 = kLeft, x1 = width - kRight, y0 = legend_y + kLegendRow + 6, y1 = height - kBottom;

    std::vector<double> start{0};  // start of each line, and the end of the last
    for (const pos& p : poses) start.push_back(start.back() + dwell_s(p));
    const double total = poses.empty() ? 1 : std::max(start.back(), arm ? arm_end_s : 0.0);
    auto x_at = [&](double t) { return x0 + static_cast<int>(std::lround(t / total * (x1 - x0))); };
    auto y_at = [&](int v) { return y1 - static_cast<int>(std::lround(v * (y1 - y0) / double(kAxisMax))); };

    // values: gridlines and labels
    for (int v : kValueGrid) {
        c.box(x0, y_at(v), x1, y_at(v), kGrid);
        const std::string s = std::to_string(v);
        c.text(x0 - 4 - Canvas::width_of(s), y_at(v) - kGlyphSize / 2, s, kInk);
    }
    // lines: a tick at each start, a gridline and its number wherever a label fits
    const int line_row = y1 + 6, second_row = y1 + 6 + kGlyphSize + 6;
    c.text(4, line_row, "line", kInk);
    c.text(4, second_row, "s", kInk);
    int free_x = x0 - 1000;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const int x = x_at(start[i]);
        c.box(x, y1, x, y1 + 2, kInk);
        const std::string s = std::to_string(i);
        if (x - Canvas::width_of(s) / 2 < free_x || x + Canvas::width_of(s) / 2 > width) continue;
        c.box(x, y0, x, y1 - 1, kGrid);
        free_x = c.text(x - Canvas::width_of(s) / 2, line_row, s, kInk) + kLabelGap;
    }
    // seconds along the same axis, at a step whose labels do not touch
    // (a label as wide as the total or a fraction such as 0.5, whichever is wider)
    const int label_px = std::max(Canvas::width_of(seconds_text(total)), Canvas::width_of("0.5")) + 2 * kLabelGap;
    const double step = nice_step(label_px * total / std::max(1, x1 - x0));
    for (int k = 0; !poses.empty() && k * step <= total + 1e-9; ++k) {
        const int x = x_at(k * step);
        const std::string s = seconds_text(k * step);
        c.box(x, second_row - 3, x, second_row - 2, kInk);
        c.text(std::min(x - Canvas::width_of(s) / 2, width - Canvas::width_of(s)), second_row, s, kInk);
    }
    // the frame of the plot area
    c.box(x0, y0, x0, y1, kInk);
    c.box(x0, y1, x1, y1, kInk);

    // the arm's own path, one dot a column, under the steps
    for (int k = 0; arm && !poses.empty() && k < kAxes; ++k) {
        const Rgb pale{static_cast<std::uint8_t>((kAxisColours[k].r + 2 * kPaper.r) / 3),
                       static_cast<std::uint8_t>((kAxisColours[k].g + 2 * kPaper.g) / 3),
                       static_cast<std::uint8_t>((kAxisColours[k].b + 2 * kPaper.b) / 3)};
        int last_y = -1;
        for (int x = x0; x <= x1; ++x) {
            const double t = (x - x0) * total / std::max(1, x1 - x0);
            const int y = y1 - static_cast<int>(std::lround(arm(k, t) * (y1 - y0) / double(kAxisMax)));
            c.box(x, last_y < 0 ? y : last_y, x, y, pale);
            c.box(x, y + 1, x, y + 2, pale);
            last_y = y;
        }
    }
    // each axis as a held step: flat for the line's dwell, then straight to the next value
    for (int k = 0; k < kAxes; ++k) {
        for (std::size_t i = 0; i < poses.size(); ++i) {
            const int y = y_at(poses[i].a[k]), xa = x_at(start[i]), xb = x_at(start[i + 1]);
            c.box(xa, y, xb, y + 1, kAxisColours[k]);
            if (i + 1 < poses.size()) c.box(xb, y, xb + 1, y_at(poses[i + 1].a[k]), kAxisColours[k]);
        }
    }

    if (poses.empty()) c.text((x0 + x1) / 2 - Canvas::width_of("no lines") / 2, (y0 + y1) / 2, "no lines", kInk);
    return image;
}

}  // namespace armpanel
