// Empty bodies not written yet; each is removed from here when it lands.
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
void Disegna() {}
void Sfondo() {}
void CaricaBmp() {}
}  // namespace armpanel
