// One redraw of the arm view at 640 x 480: a bent arm, its ghost lagging, a full trail and a
// sequence path of 500 lines, the worst the view draws.
#include <benchmark/benchmark.h>

#include "armview/arm_view.h"

namespace armpanel {
namespace {

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr std::int64_t kStepUs = 50'000;

// The worst view: a bent arm, its ghost, a full trail and a path of 500 lines.
void busiest_view(ArmView& view) {
    SequencePath path;
    path.shown = true;
    for (int i = 0; i < kSequenceLines; ++i)
        path.lines.push_back({static_cast<std::uint8_t>(60 + i % 140), static_cast<std::uint8_t>(150 + i % 70), 60, 128,
                              128, static_cast<std::uint8_t>(i % 256)});
    path.current = kSequenceLines / 2;
    view.set_path(path);
    // the tip swept through a full trail
    std::int64_t t = 0;
    for (int i = 0; i < kTrailPoints; ++i, t += kStepUs / 2) {
        ArmState arm{};
        for (int a = 0; a < kAxes; ++a) {
            arm.feedback[a] = 128 + (a == 0 ? i : 0) + (a == 1 ? 60 : 0);
            arm.outputs[a] = arm.feedback[a] + 30;
        }
        view.update(arm, t);
    }
}

void BM_ArmViewRedraw640x480(benchmark::State& state) {
    ArmView view;
    busiest_view(view);
    Canvas canvas;
    canvas.resize(kViewWidth, kViewHeight);
    for (auto _ : state) {
        view.orbit(1, 0);  // a view that moves: everything is drawn again
        view.draw(canvas);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

// One band of ROWS rows across the middle of the view, as the arm window paints inside a card wait.
void BM_ArmViewBand(benchmark::State& state) {
    ArmView view;
    busiest_view(view);
    Canvas canvas;
    canvas.resize(kViewWidth, kViewHeight);
    const int rows = static_cast<int>(state.range(0));
    canvas.band_top = (kViewHeight - rows) / 2;
    canvas.band_bottom = canvas.band_top + rows;
    view.prepare(kViewWidth, kViewHeight);  // once a redraw; each band paints what it built
    for (auto _ : state) {
        view.paint_prepared(canvas);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

BENCHMARK(BM_ArmViewRedraw640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArmViewBand)->Arg(1)->Arg(16)->Arg(60)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace armpanel
