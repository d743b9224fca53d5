// Whether a controller answers on a link: its version asked at each rate in turn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backends/servocard/serial_link.h"
#include "backends/servocard/servo_protocol.h"

namespace armpanel {

// A line of printable text, ended by CR or LF: what a version answer is, and what noise, a
// binary answer or another device mostly is not.
bool is_text_line(const std::uint8_t* bytes, std::size_t n);

// Asks the dialect's version question at each of `bauds`, first to last, on an open link: the
// rate a line of text came back at, or 0 when none did (or the dialect has no such question).
int rate_answering_version(SerialLink& link, const ServoDialect& dialect, std::span<const int> bauds);

}  // namespace armpanel
