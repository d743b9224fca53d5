// A drag of the gripper's tip in the arm window, one pointer move at a time: the joints solved
// for the point, the teaching device's channels set, and the whole window (view and sliders)
// drawn again, as the user sees it. Its anchor, BM_TipDragAnchorRedraw, draws the same window
// again for a view turned by a pixel, without a solve.
#include <benchmark/benchmark.h>

#include <cmath>

#include "armview/arm_view_model.h"

namespace armpanel {
namespace {

constexpr int kViewHeight = kArmWindowHeight - kTeachPanelHeight;

// A model whose arm and teaching device stand at a pose within reach, the tip pressed.
struct Dragging {
    SimulatedCard card;
    ArmViewModel model{card, default_joint_table()};
    int x = 0, y = 0;
    explicit Dragging(TipGoal at) {
        const TipSolution s = solve_tip(at, default_joint_table());
        std::uint8_t axes[kCardAxes];
        for (int i = 0; i < kCardAxes; ++i) axes[i] = static_cast<std::uint8_t>(std::lround(s.axes[i]));
        card.set_arm(axes);
        card.set_simulator(axes);
        model.advance(0);
        const Projection p = model.view().projection(kArmWindowWidth, kViewHeight);
        const Vec3 at_px = p.to_screen(p.to_camera(model.view().frame().tip));
        x = static_cast<int>(std::lround(at_px.x));
        y = static_cast<int>(std::lround(at_px.y));
        model.draw();
        model.mouse_down(x, y, 1, 0);
    }
};

// Within reach: to and fro by PIXELS, each move drawn; 4 pixels is about 5 mm, 40 about 50 mm,
// whose way is solved a millimetre at a time.
void BM_TipDragStep(benchmark::State& state) {
    Dragging d({{190, 30, 150}, -30});
    const int pixels = static_cast<int>(state.range(0));
    int k = 0;
    for (auto _ : state) {
        d.model.mouse_move(d.x + ((++k & 1) ? pixels : 0), d.y, 0);
        benchmark::DoNotOptimize(d.model.draw().pixels.data());
    }
}

// The anchor: the same window drawn again, the view turned to and fro by a pixel.
void BM_TipDragAnchorRedraw(benchmark::State& state) {
    Dragging d({{190, 30, 150}, -30});
    int k = 0;
    for (auto _ : state) {
        d.model.view().orbit((++k & 1) ? 1 : -1, 0);
        benchmark::DoNotOptimize(d.model.draw().pixels.data());
    }
}

// Against the edge of the reach: each move starts from the edge and closes in on it again; the
// tip does not move, so nothing is drawn.
void BM_TipDragStepAtTheEdge(benchmark::State& state) {
    Dragging d({{240, 0, 150}, -30});
    d.model.mouse_move(d.x + 400, d.y, 0);
    int k = 0;
    for (auto _ : state) {
        d.model.mouse_move(d.x + 400 + ((++k & 1) ? 4 : 0), d.y + 2, 0);
        benchmark::DoNotOptimize(d.model.draw().pixels.data());
    }
}

// The solve alone.
void BM_TipSolve(benchmark::State& state) {
    const JointTable table = default_joint_table();
    TipGoal g{{190, 30, 150}, -30};
    int k = 0;
    for (auto _ : state) {
        g.tip.x = 190 + (++k & 15);
        benchmark::DoNotOptimize(solve_tip(g, table));
    }
}

BENCHMARK(BM_TipDragAnchorRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TipDragStep)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TipDragStepAtTheEdge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TipSolve)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace armpanel
