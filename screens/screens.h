// The two screens: widget arrays, layout, backgrounds and button pictures.
#pragma once
#include "obj3/obj3.h"

namespace armpanel {

constexpr int kPictureButtons = 20;
constexpr int kCommandButtons = 5;
constexpr int kChoiceButtons = 9;
constexpr int kTableRows = 8;
constexpr int kTableColumns = 8;
constexpr int kLamps = 9;
constexpr int kArrowPictures = 2;
constexpr int kPlayPictures = 9;
constexpr int kScreenLabelCapacity = 14;  // characters of the start/stop and edit button labels
constexpr int kPictureNameCapacity = 14;  // buffer the "r%d.bmp" names are formatted into

extern Mouse M;
extern PulGraf P[kPictureButtons];
extern PulText E[kCommandButtons];
extern PulText B[kChoiceButtons];
extern Display D[kTableRows][kTableColumns];
extern Display DA[2];
extern Led L[kLamps];
extern Led AUT;
extern Led LR[kTableRows];
extern Image frec[kArrowPictures];
extern Image rr[kPlayPictures];

void Disegna();
void Sfondo();
void CaricaBmp();

}  // namespace armpanel
