// The widgets of both screens and the program's mouse: globals, set up anew by each screen build.
#include "screens/screens.h"

namespace armpanel {

Mouse M;
PulGraf P[kPictureButtons];
PulText E[kCommandButtons];
PulText B[kChoiceButtons];
Display D[kTableRows][kTableColumns];
Display DA[2];
Led L[kLamps];
Led AUT;
Led LR[kTableRows];
Image frec[kArrowPictures];
Image rr[kPlayPictures];

}  // namespace armpanel
