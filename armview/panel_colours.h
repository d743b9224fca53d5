// The colours the arm window's strips share: the teaching device's and the calibration mode's.
#pragma once
#include <cstdint>

#include "picture/canvas.h"

namespace armpanel {

constexpr std::uint32_t kStripEdge = rgb(90, 96, 110);       // the line over a strip
constexpr std::uint32_t kStripLabel = rgb(210, 214, 224);
constexpr std::uint32_t kStripGroove = rgb(24, 26, 32);      // a slider's track
constexpr std::uint32_t kStripAccent = rgb(236, 142, 40);    // a slider's fill, the joint taken up
constexpr std::uint32_t kStripOutline = rgb(20, 22, 26);     // round a knob or a button
constexpr std::uint32_t kStripButton = rgb(120, 126, 140);
constexpr std::uint32_t kStripButtonPressed = rgb(84, 88, 100);

}  // namespace armpanel
