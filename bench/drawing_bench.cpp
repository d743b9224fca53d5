// The drawing operations one at a time, and a switch between the two screens, headless.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>


#include "backends/headless/headless_host.h"
#include "backends/simcard/simulated_card.h"
#include "bench/bench_program.h"
#include "core/core.h"
#include "state/state.h"
#include "obj3/obj3.h"
#include "platform/card.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "screens/screens.h"

namespace armpanel {
namespace {

constexpr int kDialogWidth = 300;   // a message box with its shadow, about
constexpr int kDialogHeight = 150;
constexpr int kDialogLeft = 170;
constexpr int kDialogTop = 165;
constexpr int kToControl = 28;      // action codes of the two screens
constexpr int kToEdit = 29;

void fresh_graphics() {
    frame_reset();
    mouse_reset();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    // something other than one colour, so every path sees mixed pixels
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, (x * 7 + y * 3 + x / 5) & 15);
}

std::vector<std::uint8_t> dialog_block() {
    return std::vector<std::uint8_t>(imagesize(0, 0, kDialogWidth - 1, kDialogHeight - 1));
}

void BM_Getimage(benchmark::State& state) {
    fresh_graphics();
    std::vector<std::uint8_t> block = dialog_block();
    for (auto _ : state) {
        getimage(kDialogLeft, kDialogTop, kDialogLeft + kDialogWidth - 1, kDialogTop + kDialogHeight - 1, block.data());
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_Getimage)->Unit(benchmark::kMicrosecond);

// Argument: the putimage operation.
void BM_Putimage(benchmark::State& state) {
    fresh_graphics();
    std::vector<std::uint8_t> block = dialog_block();
    getimage(kDialogLeft, kDialogTop, kDialogLeft + kDialogWidth - 1, kDialogTop + kDialogHeight - 1, block.data());
    const int op = static_cast<int>(state.range(0));
    for (auto _ : state) {
        putimage(kDialogLeft + 1, kDialogTop, block.data(), op);  // odd column: pixels straddle bytes
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Putimage)->DenseRange(COPY_PUT, NOT_PUT)->Unit(benchmark::kMicrosecond);

// What a box costs to save and restore.
void BM_GetimagePutimage(benchmark::State& state) {
    fresh_graphics();
    std::vector<std::uint8_t> block = dialog_block();
    for (auto _ : state) {
        getimage(kDialogLeft, kDialogTop, kDialogLeft + kDialogWidth - 1, kDialogTop + kDialogHeight - 1, block.data());
        putimage(kDialogLeft, kDialogTop, block.data(), COPY_PUT);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GetimagePutimage)->Unit(benchmark::kMicrosecond);

// Argument: the orientation. A button picture as the screens load it.
void BM_ImageShow(benchmark::State& state) {
    fresh_graphics();
    std::filesystem::current_path(std::filesystem::path(ARMPANEL_SOURCE_DIR) / "assets");
    Image picture{};
    picture.Carica("r1.bmp");
    if (!picture.n) {
        state.SkipWithError("assets/r1.bmp did not load");
        return;
    }
    const Palette map = kPictureColourMap;
    const int di = static_cast<int>(state.range(0));
    for (auto _ : state) {
        picture.Show(101, 57, di, map);
        benchmark::ClobberMemory();
    }
    delete[] picture.n;
}
BENCHMARK(BM_ImageShow)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Arguments: font, direction; one glyph at size 1 (the 8 x 8 font) or 5 (the small font).
void BM_Glyph(benchmark::State& state) {
    fresh_graphics();
    const int font = static_cast<int>(state.range(0));
    settextstyle(font, static_cast<int>(state.range(1)), font == DEFAULT_FONT ? 1 : 5);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(14);
    for (auto _ : state) {
        outtextxy(201, 99, "W");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Glyph)
    ->Args({DEFAULT_FONT, HORIZ_DIR})
    ->Args({DEFAULT_FONT, VERT_DIR})
    ->Args({SMALL_FONT, HORIZ_DIR})
    ->Args({SMALL_FONT, VERT_DIR})
    ->Unit(benchmark::kNanosecond);

// Argument: which line; a shallow and a steep one across the screen, and one mostly off it.
void BM_Line(benchmark::State& state) {
    constexpr int kLines[][4] = {{3, 20, 636, 301}, {17, 2, 240, 477}, {-100000, -3000, 100000, 9000}};
    fresh_graphics();
    const auto& l = kLines[state.range(0)];
    setcolor(12);
    for (auto _ : state) {
        line(l[0], l[1], l[2], l[3]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Line)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The program on the headless host and the simulated card, in a folder with the shipped files.
struct Program {
    SimulatedCard card;
    HeadlessHost host{&card};
    BenchProgram program{host, card, "switch"};
};

// Argument: the screen switched to (28 control, 29 edit); the switch back is not timed.
void BM_ScreenSwitch(benchmark::State& state) {
    Program program;
    const int to = static_cast<int>(state.range(0));
    const int back = to == kToEdit ? kToControl : kToEdit;
    if (to == kToControl) Azione(kToEdit);
    for (auto _ : state) {
        Azione(to);
        state.PauseTiming();
        Azione(back);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenSwitch)->Arg(kToEdit)->Arg(kToControl)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace armpanel
