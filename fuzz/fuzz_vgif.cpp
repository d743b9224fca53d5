// The background viewer on any file: GIF decoding and the mapping of its colours into the frame.
#include "fuzz/fuzz_support.h"
#include "platform/dos.h"
#include "platform/frame.h"
#include "platform/graphics.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    armpanel::prepare_scratch("vgif", argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    InScratch here;
    write_input("FUZZ.GIF", data, size);
    frame_reset();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    const int result = armpanel::system("vgif FUZZ.GIF /r");
    const std::uint64_t bits = frame_bits_or();
    if (bits & kAboveSixteenColours) broken("a pixel outside the sixteen colours");
    if (result != 0 && bits != 0) broken("a picture that failed drew something");
    return 0;
}
