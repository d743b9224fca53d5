/*
 * Keeps a released mark and a cause for each axis, set together by release() and cleared together
 * by engage(), and words them for messages, with axis_list() joining the numbers that text() has
 * grouped by cause.
 */
#include "backends/servocard/servo_release.h"

#include <algorithm>

namespace armpanel {

std::string axis_list(const std::vector<int>& axes) {
    std::string out;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        if (i > 0) out += i + 1 == axes.size() ? " and " : ", ";
        out += std::to_string(axes[i]);
    }
    return out;
}

bool ServoReleases::release(int axis, const std::string& cause) {
    if (released_[axis]) return false;
    released_[axis] = true;
    cause_[axis] = cause;
    return true;
}

bool ServoReleases::any() const { return std::any_of(std::begin(released_), std::end(released_), [](bool r) { return r; }); }

std::vector<int> ServoReleases::axes() const {
    std::vector<int> out;
    for (int a = 0; a < kAxes; ++a)
        if (released_[a]) out.push_back(a);
    return out;
}

std::string ServoReleases::text() const {
    // axes of one cause together, causes in the order of their first axis
    std::string out;
    bool done[kAxes] = {};
    for (int a = 0; a < kAxes; ++a) {
        if (!released_[a] || done[a]) continue;
        std::vector<int> same;
        // Starting at a takes in the axis itself, and done keeps the later ones from being listed
        // again: 1 and 3 released for x, 2 for y give "axis 1 and 3 (x); axis 2 (y)".
        for (int b = a; b < kAxes; ++b)
            if (released_[b] && cause_[b] == cause_[a]) {
                same.push_back(b);
                done[b] = true;
            }
        out += (out.empty() ? "" : "; ") + std::string("axis ") + axis_list(same) + " (" + cause_[a] + ")";
    }
    return out;
}

void ServoReleases::engage(const std::vector<int>& axes) {
    // An axis that is not released may be in the list: it stays as it is.
    for (int a : axes) {
        released_[a] = false;
        cause_[a].clear();
    }
}

}  // namespace armpanel
