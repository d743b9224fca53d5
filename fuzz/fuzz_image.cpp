// The picture reader on any file, then the picture drawn in every orientation, whole on the
// screen and running off its right and bottom edges.
#include "fuzz/fuzz_support.h"
#include "obj3/obj3.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace armpanel {
namespace {

constexpr const char* kInputFile = "FUZZ.BMP";
constexpr int kOrientations = 4;
constexpr int kPlaces[][2] = {{0, 0}, {kScreenWidth - 100, kScreenHeight - 100}};

}  // namespace
}  // namespace armpanel

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace armpanel;
    prepare_scratch("image", argc, argv);
    start_graphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    InScratch here;
    write_input(kInputFile, data, size);
    static Image picture;  // the pixel bytes are never freed: one picture is kept at a time
    delete[] picture.n;
    picture = Image{};
    picture.Carica(kInputFile);
    if (picture.n && (picture.a < 0 || picture.a > kImageMaxSide || picture.l < 0 || picture.l > kImageMaxSide))
        broken("picture sides out of 0..255");
    const Palette map = kPictureColourMap;
    for (const auto& at : kPlaces)
        for (int di = 0; di <= kOrientations; ++di) picture.Show(at[0], at[1], di, map);
    if (!frame_in_sixteen_colours()) broken("a pixel outside the sixteen colours");
    return 0;
}
