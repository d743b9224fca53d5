// The serial driver's low-latency flag: a USB serial adapter then hands on each byte as it comes
// (an FTDI adapter's latency timer drops from 16 ms to 1 ms) instead of holding answers back.
#pragma once

namespace armpanel {

// Sets the flag on an open serial port; false where the driver does not take it (a
// pseudo-terminal, most USB CDC ports, which do not hold bytes back anyway).
bool request_low_latency(int fd);

}  // namespace armpanel
