// The sequence reader on any file: replacing and appending, into an empty and a nearly full
// sequence. Its message boxes are answered with Enter by the headless host's player.
#include <cstring>
#include <vector>

#include "backends/headless/headless_host.h"
#include "state/state.h"
#include "fuzz/fuzz_support.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "dialogs/dialogs.h"

namespace armpanel {
namespace {

// Runs Leggi() four times on each input: replacing and appending, from a start of 0 and of
// kNearlyFull. The set-up call makes the one host and the list of answers that the runs share.
// read_into() fills rec with a known pattern, sets nli, pin and lis, and afterwards compares these
// globals with what it set.
constexpr int kNearlyFull = kSequenceLines - 3;  // room for three poses
constexpr int kAnswers = 6;                      // more Enter keys than the reader's boxes need
constexpr const char* kInputFile = "FUZZ.MEN";

HeadlessHost* player;
std::vector<ScriptStep> answers;

// Gives line i bytes that can be worked out again later, so no copy of rec is needed. The sums
// wrap at 256: for i = 40 and k = 2, 40 * 7 + 2 = 282 is stored as 26.
pos filler(int i) {
    pos p{};
    for (int k = 0; k < kAxes; ++k) p.a[k] = static_cast<unsigned char>(i * 7 + k);
    p.t = static_cast<unsigned char>(i);
    return p;
}

bool same(const pos& a, const pos& b) { return std::memcmp(a.a, b.a, sizeof a.a) == 0 && a.t == b.t; }

void read_into(int start, int app) {
    for (int i = 0; i < kSequenceLines; ++i) rec[i] = filler(i);
    nli = start;
    pin = start > kWindowRows ? start - kWindowRows : 0;
    lis = start > 0 ? start - 1 : 0;
    const int pin0 = pin, lis0 = lis;

    keyboard_reset();
    player->load(answers);
    bool read = false;
    try {
        read = Leggi(kInputFile, app);
    } catch (const ScriptEnded&) {
        broken("the reader waited for more answers than its boxes need");
    }
    if (!read && (nli != start || pin != pin0 || lis != lis0)) broken("a file that was not read changed the sequence");
    if (nli < 0 || nli > kSequenceLines) broken("line count out of 0..500");
    if (app) {
        if (nli < start) broken("appending lost lines");
        if (pin != pin0 || lis != lis0) broken("appending moved the window or the selection");
        for (int i = 0; i < start; ++i)
            if (!same(rec[i], filler(i))) broken("appending changed a line before the start");
    } else if (read && (pin != 0 || lis != 0)) {
        broken("replacing left the window or the selection off the first line");
    }
    for (int i = nli; i < kSequenceLines; ++i)
        if (!same(rec[i], filler(i))) broken("a line past the count was written");
}

}  // namespace
}  // namespace armpanel

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace armpanel;
    prepare_scratch("leggi", argc, argv);
    // Static because player still points to it after this function returns.
    static HeadlessHost host;
    player = &host;
    set_host(&host);
    start_graphics();
    std::string lines;
    for (int i = 0; i < kAnswers; ++i) lines += "key Enter\n";
    answers = parse_script(lines).steps;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    // Must come before write_input(), whose bare file name lands in the current directory; the
    // destructor goes back to the starting folder on return.
    InScratch here;
    write_input(kInputFile, data, size);
    for (int start : {0, kNearlyFull})
        for (int app : {0, 1}) read_into(start, app);
    return 0;
}
