// One pose of the six-axis arm and its exchange with the interface card.
#pragma once

namespace armpanel {

constexpr int kAxes = 6;
constexpr int kAxisCentre = 128;

// Card address globals: segment of the memory window, first write and first read register.
extern unsigned Seg;
extern unsigned W;
extern unsigned R;

// Channel select codes, indexed by axis.
extern const unsigned char kFeedbackCodes[kAxes];
extern const unsigned char kLearnCodes[kAxes];

struct pos {
    unsigned char a[kAxes];  // axis values, 128 = centre
    unsigned char t;         // line time in whole seconds; 0 = the 0.5 s default

    void Send();
    void Feedback();
    void Learn();
    void Center();
    int Valid();
};

}  // namespace armpanel
