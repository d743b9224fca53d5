/*
 * Writes PNG pictures of four boxes, each at the point where it waits for the user, to a fixed
 * folder outside the test's own; it compares nothing.
 */
#include "backends/headless/png_image.h"
#include "tests/store/store_fixture.h"
namespace armpanel {
class TmpShots : public StoreTest {};
TEST_F(TmpShots, Shots) {
    std::filesystem::copy_file(std::string(ARMPANEL_SOURCE_DIR) + "/assets/frecsin.bmp", "frecsin.bmp");
    std::filesystem::copy_file(std::string(ARMPANEL_SOURCE_DIR) + "/assets/frecdes.bmp", "frecdes.bmp");
    frec[0].Carica("frecsin.bmp"); frec[1].Carica("frecdes.bmp");
    put_file("A1.men", file_of({Pose(1,2,3,128,128,4,5)}));
    nli = 1; rec[0] = Pose(1,2,3,128,128,4,5);
    // The frame stays as it was when the script ran out, so it is written before frame_reset
    // clears it.
    stops_on([] { Carica(); }); write_png("/tmp/storebak/load.png", frame_image()); frame_reset();
    stops_on([] { Salva(); }, "key Tab\n"); write_png("/tmp/storebak/save.png", frame_image()); frame_reset();
    stops_on([] { Modifica(0); }); write_png("/tmp/storebak/edit.png", frame_image()); frame_reset();
    stops_on([] { Domanda(3); }); write_png("/tmp/storebak/ask.png", frame_image()); frame_reset();
}
}
