// One redraw of the arm view at 640 x 480: a bent arm, its ghost lagging, a full trail and a
// sequence path of 500 lines, the worst the view draws.
#include <benchmark/benchmark.h>

#include "backends/armview/arm_view.h"

namespace armpanel {
namespace {

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr std::int64_t kStepUs = 50'000;

void BM_ArmViewRedraw640x480(benchmark::State& state) {
    ArmView view;
    SequencePath path;
    path.shown = true;
    for (int i = 0; i < kPathLines; ++i)
        path.lines.push_back({static_cast<std::uint8_t>(60 + i % 140), static_cast<std::uint8_t>(150 + i % 70), 60, 128,
                              128, static_cast<std::uint8_t>(i % 256)});
    path.current = kPathLines / 2;
    view.set_path(path);
    // the tip swept through a full trail
    std::int64_t t = 0;
    for (int i = 0; i < kTrailPoints; ++i, t += kStepUs / 2) {
        ArmState arm{};
        for (int a = 0; a < kArmAxes; ++a) {
            arm.feedback[a] = 128 + (a == 0 ? i : 0) + (a == 1 ? 60 : 0);
            arm.outputs[a] = arm.feedback[a] + 30;
        }
        view.update(arm, t);
    }
    Canvas canvas;
    canvas.resize(kViewWidth, kViewHeight);
    for (auto _ : state) {
        view.orbit(1, 0);  // a view that moves: everything is drawn again
        view.draw(canvas);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

BENCHMARK(BM_ArmViewRedraw640x480)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace armpanel
