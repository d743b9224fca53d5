// The interface card's registers in its memory window and the codes that select its channels:
// the one description the program and every card back end share.
#pragma once
#include <cstdint>

#include "facts/arm_facts.h"

namespace armpanel {

// Axis outputs, arm feedback channels and simulator channels: one of each for every axis.
constexpr int kCardAxes = kAxes;

constexpr unsigned kCardSegment = 0xD000;  // segment of the memory window
constexpr unsigned kCardWrite = 0xE0;      // first write register: axis outputs at kCardWrite + axis
constexpr unsigned kCardRead = 0x10;       // first read register

// From the first write register: the channel select code, and the trigger, written with 0
// after every select.
constexpr unsigned kSelectOffset = kCardAxes;
constexpr unsigned kTriggerOffset = kSelectOffset + 1;
// From the first read register: the selected simulator channel's value, then the selected
// feedback channel's.
constexpr unsigned kSimulatorRead = 0;
constexpr unsigned kFeedbackRead = 1;

// The same registers at their offsets in the segment.
constexpr unsigned kCardOutputs = kCardWrite;
constexpr unsigned kCardSelect = kCardWrite + kSelectOffset;
constexpr unsigned kCardTrigger = kCardWrite + kTriggerOffset;
constexpr unsigned kCardSimulatorValue = kCardRead + kSimulatorRead;
constexpr unsigned kCardFeedbackValue = kCardRead + kFeedbackRead;

constexpr std::uint8_t kCardNoChannel = 0xFF;  // a select code naming no channel, or no register

// A select code names a feedback channel in bits 4..7 and a simulator channel in bits 0..3
// (code 0 names channel 0 of both).
constexpr std::uint8_t feedback_code(int axis) { return static_cast<std::uint8_t>(axis << 4); }
constexpr std::uint8_t simulator_code(int axis) { return static_cast<std::uint8_t>(axis); }
constexpr int feedback_channel(std::uint8_t code) { return code >> 4; }
constexpr int simulator_channel(std::uint8_t code) { return code & 0x0F; }

}  // namespace armpanel
