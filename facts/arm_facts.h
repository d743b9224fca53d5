// The arm's facts, said once: its axes, the range and centre of an axis value, the lines a
// sequence holds and how long a line of time 0 dwells. The program's state, the cards, the
// geometry and the tools derive what they need from these.
#pragma once

namespace armpanel {

constexpr int kAxes = 6;            // axis outputs, feedback and simulator channels alike
constexpr int kAxisMin = 0;         // an axis value is one byte
constexpr int kAxisMax = 255;
constexpr int kAxisCentre = 128;    // where every axis starts, and the middle of each joint's travel
constexpr int kSequenceLines = 500; // lines the sequence holds
constexpr double kDefaultDwellS = 0.5;  // playback of a line with time 0

}  // namespace armpanel
