// The menu reader on any file, then the bar drawn from what it stored.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "obj3/obj3.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace armpanel {
namespace {

// Loads each input into a zeroed Menu with Carica(), checks the counts and strings it stored, and
// only then draws it with Show(). The order matters: broken() aborts, so nt and nm are known to be
// in range before they bound the loops over tit and voc.
constexpr const char* kInputFile = "FUZZ.MNU";

// Looks at no more than kMenuTextCapacity + 1 bytes, so a string with no NUL is reported rather
// than read past.
bool terminated(const char* s) { return std::memchr(s, '\0', kMenuTextCapacity + 1) != nullptr; }

}  // namespace
}  // namespace armpanel

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace armpanel;
    prepare_scratch("menu", argc, argv);
    start_graphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    InScratch here;
    write_input(kInputFile, data, size);
    Menu menu{};
    menu.Carica(kInputFile);
    if (menu.nt < 0 || menu.nt > kMenuTitles) broken("title count out of 0..5");
    for (int t = 0; t < menu.nt; ++t) {
        if (menu.nm[t] < 0 || menu.nm[t] > kMenuEntries) broken("entry count out of 0..10");
        if (!terminated(menu.tit[t])) broken("a title without its terminator");
        for (int e = 0; e < menu.nm[t]; ++e)
            if (!terminated(menu.voc[t][e])) broken("an entry without its terminator");
    }
    menu.Show();
    return 0;
}
