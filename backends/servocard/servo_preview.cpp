/*
 * Converts a mapping file's servo limits, as the controller would hold them, into axis units for
 * the simulated arm, leaving the preview unchanged when the file is missing or refused.
 */
#include "backends/servocard/servo_preview.h"

#include <cmath>
#include <filesystem>

#include "motion/move_planner.h"

namespace armpanel {

MotionLimits preview_limit(const AxisMap& axis, ServoProtocol protocol) {
    const MotionLimits held = held_limits(limits_of(axis), servo_dialect(protocol).units);
    // The absolute value keeps limits positive on a reversed axis. A 1000 us span gives 0.255
    // units per us, so 1000 us/s becomes 255 units/s.
    const double units_per_us = kByteMax / std::fabs(static_cast<double>(axis.high_us - axis.low_us));
    return {held.speed * units_per_us, held.accel * units_per_us};
}

bool preview_settings(const std::string& path, ServoPreview& preview, bool& found, std::string& error) {
    std::error_code ec;
    found = std::filesystem::exists(path, ec);
    if (!found) return true;
    const ServoMapRead r = read_servo_map_any(path);
    error.clear();
    for (const std::string& e : r.errors) error += (error.empty() ? "" : "; ") + e;
    if (!r.ok()) return false;
    for (int a = 0; a < kAxes; ++a) preview.limits[a] = preview_limit(r.map.axes[a], r.protocol);
    preview.move_ms = r.map.move_ms;
    preview.notes = r.notes;
    return true;
}

}  // namespace armpanel
