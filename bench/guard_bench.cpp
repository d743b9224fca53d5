// The guard's own cost: an axis output through it with walls and limits to check, beside the same
// write passed straight through (an arm.txt without them). A pass writes six outputs.
#include <benchmark/benchmark.h>

#include "backends/guard/guarded_card.h"
#include "platform/card_registers.h"

namespace armpanel {
namespace {

class NullCard final : public CardWindow {
public:
    void write(unsigned, unsigned, std::uint8_t value, std::int64_t) override { benchmark::DoNotOptimize(value); }
    std::uint8_t read(unsigned, unsigned, std::int64_t) override { return 0; }
};

void writes(benchmark::State& state, const char* lines) {
    JointTable table = default_joint_table();
    apply_joint_lines(lines, "arm.txt", table, nullptr);
    NullCard card;
    GuardedCard guard(card, table, nullptr, [](const std::string&) {});
    unsigned axis = 0;
    std::uint8_t value = 100;
    for (auto _ : state) {
        // every axis swinging back and forth: each write a change to check
        guard.write(kCardSegment, kCardOutputs + axis, value, 0);
        axis = (axis + 1) % kCardAxes;
        if (axis == 0) value = static_cast<std::uint8_t>(value == 100 ? 156 : 100);
    }
}

void BM_GuardedOutputWrite(benchmark::State& state) {
    writes(state, "floor 20\nbox -600 600 -600 600 -10 600\nlimit base -140 140\nlimit shoulder -95 95\nlimit elbow -125 125\n");
}
void BM_GuardedOutputWriteAnchor(benchmark::State& state) { writes(state, ""); }

BENCHMARK(BM_GuardedOutputWriteAnchor)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_GuardedOutputWrite)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace armpanel
