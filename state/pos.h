// One pose of the six-axis arm: six axis bytes and a time byte. Its exchange with the interface
// card and its reach rule are the arm's (arm/pos.h, arm/pos.cpp, arm/valid.cpp).
#pragma once

namespace armpanel {

constexpr int kAxes = 6;
constexpr int kAxisCentre = 128;
constexpr int kAxisMax = 255;

struct pos {
    unsigned char a[kAxes];  // axis values, 128 = centre
    unsigned char t;         // line time in whole seconds; 0 = the 0.5 s default

    void Send();      // the axes to the card's outputs
    void Feedback();  // the axes from the arm's feedback channels
    void Learn();     // the axes from the simulator's channels
    void Center();    // every axis at the centre
    int Valid();      // 1 when the pose passes the reach rule (and the closed-loop bound)
};

}  // namespace armpanel
