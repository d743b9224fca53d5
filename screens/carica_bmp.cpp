// The eleven button pictures, loaded once at start-up from the current directory.
#include <cstdio>
#include "screens/screens.h"

namespace armpanel {

void CaricaBmp() {
    frec[0].Carica("frecsin.bmp");
    frec[1].Carica("frecdes.bmp");
    char name[kPictureNameCapacity];
    for (int i = 0; i < kPlayPictures; i++) {
        std::snprintf(name, sizeof name, "r%d.bmp", i + 1);
        rr[i].Carica(name);
    }
}

}  // namespace armpanel
