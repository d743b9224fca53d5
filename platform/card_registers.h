// The interface card's registers in its memory window, as every card back end decodes them.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr unsigned kCardSegment = 0xD000;
constexpr unsigned kCardOutputs = 0xE0;  // axis 0..5 outputs at 0xE0..0xE5
constexpr unsigned kCardSelect = 0xE6;   // channel select code: feedback channel high nibble, simulator low
constexpr unsigned kCardTrigger = 0xE7;  // written with 0 after every select
constexpr unsigned kCardSimulatorValue = 0x10;
constexpr unsigned kCardFeedbackValue = 0x11;
constexpr int kCardAxes = 6;

}  // namespace armpanel
