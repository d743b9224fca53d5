// The CSV import on any input: whatever it accepts the program can hold, saves and reads back as
// the same poses, and exports to CSV that imports to the same poses again.
#include <cstdio>
#include <cstring>
#include <vector>

#include "state/state.h"
#include "fuzz/fuzz_support.h"
#include "store/sequence_text.h"
#include "tools/seq/seq_csv.h"

namespace armpanel {
namespace {

// Feeds raw bytes through parsed() and drops the input if the import refuses it. Accepted poses
// then make two round trips, one through sequence_file_text() and SequenceParser, one through
// csv_text() and parsed() again, and same() compares each result with the first poses in a and t.
// A mismatch ends in broken(), which aborts, so later steps can rely on the earlier checks.
bool same(const std::vector<pos>& a, const pos* b, std::size_t n) {
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::memcmp(a[i].a, b[i].a, sizeof a[i].a) != 0 || a[i].t != b[i].t) return false;
    return true;
}

std::vector<pos> parsed(const void* data, std::size_t size, bool& ok) {
    std::vector<pos> poses;
    std::string error;
    std::FILE* f = fmemopen(const_cast<void*>(data), size, "rb");
    if (!f) broken("fmemopen");
    ok = parse_csv(f, poses, error);
    std::fclose(f);
    // ok and an empty error must agree: success with a message fails here, and so does a refusal
    // with none.
    if (ok != error.empty()) broken("a refusal without its reason, or a reason without a refusal");
    if (!ok && (!poses.empty() || error.rfind("line ", 0) != 0)) broken("a refusal without its line");
    if (!printable_line(error)) broken("a refusal quotes a control byte as it is");
    return poses;
}

}  // namespace
}  // namespace armpanel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    if (size == 0) return 0;  // fmemopen wants a buffer
    bool ok = false;
    const std::vector<pos> poses = parsed(data, size, ok);
    if (!ok) return 0;
    if (poses.size() > static_cast<std::size_t>(kSequenceLines)) broken("more poses than a sequence holds");

    const std::string text = sequence_file_text(poses.data(), static_cast<int>(poses.size()));
    static SequenceText file;
    SequenceParser parser(file);
    parser.feed(text.data(), text.size());
    parser.finish();
    // whole goes to same() as the length, so count, whole and the number of poses must all agree.
    if (file.count != static_cast<int>(poses.size()) || file.cut_short() ||
        !same(poses, file.poses, static_cast<std::size_t>(file.whole)))
        broken("the saved file reads back as other poses");

    const std::string csv = csv_text(poses);
    bool again = false;
    const std::vector<pos> back = parsed(csv.data(), csv.size(), again);
    // A refusal is a failure this time, unlike on the fuzzer's own bytes, since csv_text() wrote
    // this input.
    if (!again || !same(back, poses.data(), poses.size())) broken("the exported CSV imports as other poses");
    return 0;
}
