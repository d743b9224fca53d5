/*
 * Advances one axis by a single time step, with the speed carried between calls in the caller's
 * velocity.
 */
#include "backends/simcard/axis_limit.h"

#include <algorithm>
#include <cmath>

namespace armpanel {

double limited_step(double position, double target, double dt_s, double speed, const AxisLimit& limit,
                    double& velocity) {
    const double gap = target - position;
    double top = speed;
    if (limit.speed > 0) top = std::min(top, limit.speed);
    if (gap == 0 || dt_s <= 0) {
        velocity = 0;
        return position;
    }
    double v = top;
    if (limit.accel > 0) {
        // up by the acceleration, or down in time to stop at the target
        const double stopping = std::sqrt(2 * limit.accel * std::fabs(gap));
        v = std::min({top, velocity + limit.accel * dt_s, stopping});
    }
    velocity = v;
    const double step = v * dt_s;
    // Landing exactly on the target prevents overshoot and swinging around it.
    if (std::fabs(gap) <= step) {
        velocity = 0;
        return target;
    }
    return position + (gap > 0 ? step : -step);
}

}  // namespace armpanel
