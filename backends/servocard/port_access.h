// What armpanel says when the user may not open a serial port: the port, the group it belongs
// to, and the two ways to the port (the group, or a udev rule that gives it to the user at the seat).
#pragma once
#include <string>

#include "backends/servocard/port_discovery.h"

namespace armpanel {

std::string no_access_message(const std::string& device, const DeviceRoots& roots = {});

}  // namespace armpanel
