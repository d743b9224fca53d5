/*
 * Holds the way-out steps as a small queue in a fixed array, with an atomic count that signal
 * handlers can read.
 */
#include "platform/way_out.h"

#include <atomic>

namespace armpanel {
namespace {

WayOutStep steps[kWayOutSteps] = {};
std::atomic<int> count{0};

void remove_at(int i) {
    for (int j = i; j + 1 < count.load(); ++j) steps[j] = steps[j + 1];
    count.fetch_sub(1);
}

}  // namespace

bool add_way_out_step(WayOutStep step) {
    const int n = count.load();
    if (!step || n == kWayOutSteps) return false;
    steps[n] = step;
    count.store(n + 1);
    return true;
}

void remove_way_out_step(WayOutStep step) {
    // Removes the first match; a step added twice stays once.
    for (int i = 0; i < count.load(); ++i)
        if (steps[i] == step) return remove_at(i);
}

bool way_out_has_steps() { return count.load() > 0; }

void take_way_out() {
    while (count.load() > 0) {
        // Copied out first, as remove_at overwrites slot 0. A step added by a running step is
        // taken too.
        const WayOutStep step = steps[0];
        remove_at(0);  // taken once, even if it ends the program
        step();
    }
}

}  // namespace armpanel
