/*
 * Reads the port's settings, adds the flag, writes them and reads them again, so a driver that
 * accepts the call but drops the flag counts as a failure.
 */
#include "backends/servocard/low_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace armpanel {
namespace {

constexpr int kLowLatency = static_cast<int>(ASYNC_LOW_LATENCY);

bool has_flag(const serial_struct& s) { return (s.flags & kLowLatency) != 0; }

}  // namespace

bool request_low_latency(int fd) {
    serial_struct s{};
    if (::ioctl(fd, TIOCGSERIAL, &s) != 0) return false;
    if (has_flag(s)) return true;
    s.flags |= kLowLatency;
    return ::ioctl(fd, TIOCSSERIAL, &s) == 0 && ::ioctl(fd, TIOCGSERIAL, &s) == 0 && has_flag(s);
}

}  // namespace armpanel
