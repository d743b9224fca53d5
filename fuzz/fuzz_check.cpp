// The sequence tool's check on any file: it never fails on an ordinary file, lists its problems
// in line order and escaped, and a file it finds no problem in is exactly what a save of its
// poses makes again, to the value.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "state/state.h"
#include "store/sequence_text.h"
#include "tools/seq/seq_load.h"

namespace armpanel {
namespace {

constexpr const char* kInputFile = "F.men";
constexpr const char* kSavedFile = "SAVED.men";

LoadedSequence checked(const char* name) {
    LoadedSequence s;
    std::string error;
    if (!load_sequence(name, s, error)) broken("an ordinary file could not be checked");
    if (s.poses.size() > static_cast<std::size_t>(kSequenceLines)) broken("more poses than a sequence holds");
    for (std::size_t i = 0; i < s.problems.size(); ++i)
        if (s.problems[i].line < 1 || (i > 0 && s.problems[i].line < s.problems[i - 1].line))
            broken("problems out of line order");
    for (const Problem& p : s.problems)
        if (!printable_line(p.text)) broken("a problem quotes a control byte as it is");
    return s;
}

bool same(const std::vector<pos>& a, const std::vector<pos>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < kAxes; ++k)
            if (a[i].a[k] != b[i].a[k] || a[i].t != b[i].t) return false;
    return true;
}

}  // namespace
}  // namespace armpanel

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    armpanel::prepare_scratch("check", argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace armpanel;
    InScratch here;
    write_input(kInputFile, data, size);
    const LoadedSequence s = checked(kInputFile);
    if (!s.problems.empty()) return 0;
    // no problem: one value a line, a count that matches, every value a number in range
    std::size_t lines = 0;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    if (size > 0 && data[size - 1] != '\n') ++lines;
    if (lines != 1 + kLineValues * s.poses.size()) broken("a file with lines beside its poses passed");
    const std::string text = sequence_file_text(s.poses.data(), static_cast<int>(s.poses.size()));
    write_input(kSavedFile, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const LoadedSequence again = checked(kSavedFile);
    if (!again.problems.empty() || !same(again.poses, s.poses)) broken("a save of a passed file reads otherwise");
    return 0;
}
