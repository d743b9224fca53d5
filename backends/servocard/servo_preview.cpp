#include "backends/servocard/servo_preview.h"

#include <cmath>
#include <filesystem>

namespace armpanel {

MotionLimits preview_limit(const AxisMap& axis) {
    const double units_per_us = kByteMax / std::fabs(static_cast<double>(axis.high_us - axis.low_us));
    return {axis.speed_us_per_s * units_per_us, axis.accel_us_per_s2 * units_per_us};
}

bool preview_limits(const std::string& path, MotionLimits (&limits)[kAxes], bool& found, std::string& error) {
    std::error_code ec;
    found = std::filesystem::exists(path, ec);
    if (!found) return true;
    const ServoMapRead r = read_servo_map_any(path);
    error.clear();
    for (const std::string& e : r.errors) error += (error.empty() ? "" : "; ") + e;
    if (!r.ok()) return false;
    for (int a = 0; a < kAxes; ++a) limits[a] = preview_limit(r.map.axes[a]);
    return true;
}

}  // namespace armpanel
