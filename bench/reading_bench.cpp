// Reading sequence files with Leggi: time and the peak memory it adds, for a small file, a
// 300 MB file of many lines and 300 MB files of one line (letters, then digits: the slow path).
// The extra peak is the process's high-water mark (reset through /proc/self/clear_refs) less
// what it held before the read.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/headless_host.h"
#include "state/state.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "dialogs/dialogs.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBigBytes = 300u << 20;
constexpr std::size_t kSmallBytes = 1024;

struct Kind {
    const char* file;
    std::string head;  // first bytes, then `fill` repeated to the size
    std::string fill;
    std::size_t bytes;
};
const Kind kKinds[] = {
    {"SMALL.men", " 18 \r\n", " 128 \r\n", kSmallBytes},
    {"LINES.men", " 500 \r\n", " 7 \r\n", kBigBytes},
    {"LETTERS.men", " 1 \r\n 12", "x", kBigBytes},
    {"DIGITS.men", "", "0", kBigBytes},
};

fs::path folder() { return fs::temp_directory_path() / ("armpanel-reading-bench-" + std::to_string(::getpid())); }

void write_kind(const Kind& k) {
    std::ofstream out(folder() / k.file, std::ios::binary);
    std::string block;
    while (block.size() < (1u << 20)) block += k.fill;
    out << k.head;
    std::size_t left = k.bytes - k.head.size();
    for (; left >= block.size(); left -= block.size()) out << block;
    for (; left >= k.fill.size(); left -= k.fill.size()) out << k.fill;
}

long status_kb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string key;
    long value = 0;
    while (f >> key) {
        if (key == field) return f >> value ? value : 0;
        f.ignore(1 << 10, '\n');
    }
    return 0;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Leggi(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    fs::create_directories(folder());
    write_kind(kind);
    const fs::path home = fs::current_path();
    fs::current_path(folder());
    static HeadlessHost host;
    set_host(&host);
    frame_reset();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    const std::vector<ScriptStep> answers = parse_script("key Enter\nkey Enter\nkey Enter\n").steps;

    long extra_kb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        keyboard_reset();
        host.load(answers);  // any box the file brings is answered at once
        nli = 0;
        reset_peak();
        const long before_kb = status_kb("VmRSS:");
        state.ResumeTiming();
        benchmark::DoNotOptimize(Leggi(kind.file, 0));
        state.PauseTiming();
        extra_kb = std::max(extra_kb, status_kb("VmHWM:") - before_kb);
        state.ResumeTiming();
    }
    state.counters["extra_peak_MB"] = static_cast<double>(extra_kb) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(kind.bytes) / (1 << 20);
    state.SetLabel(kind.file);
    fs::current_path(home);
    fs::remove_all(folder());
    set_host(nullptr);
}
BENCHMARK(BM_Leggi)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace armpanel
