// One pose of the six-axis arm: six axis bytes and a time byte. Its exchange with the interface
// card and its reach rule are the arm's (arm/pos.h, arm/pos.cpp, arm/valid.cpp).
#pragma once
#include "facts/arm_facts.h"

namespace armpanel {

struct pos {
    unsigned char a[kAxes];  // axis values, kAxisCentre = centre
    unsigned char t;         // line time in whole seconds; 0 = kDefaultDwellS

    void Send();      // the axes to the card's outputs
    void Feedback();  // the axes from the arm's feedback channels
    void Learn();     // the axes from the simulator's channels
    void Center();    // every axis at the centre
    int Valid();      // 1 when the pose passes the reach rule (and the closed-loop bound)
};

}  // namespace armpanel
