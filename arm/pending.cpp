// Empty bodies not written yet; each is removed from here when it lands.
#include "arm/pos.h"

namespace armpanel {
unsigned Seg = 0xD000;
unsigned W = 0x00E0;
unsigned R = 0x0010;
const unsigned char kFeedbackCodes[kAxes] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
const unsigned char kLearnCodes[kAxes] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
void pos::Send() {}
void pos::Feedback() {}
void pos::Learn() {}
void pos::Center() {}
int pos::Valid() { return 0; }
}  // namespace armpanel
