// An X client that watches a top-level window from outside the program that owns it: finds it
// by its title, and samples three rows of it every kWatchPeriodUs, to tell when the window was
// mapped and when it first showed the picture it settles on.
#pragma once
#include <cstdint>
#include <string>

namespace armpanel {

constexpr std::int64_t kWatchPeriodUs = 300;

struct FirstFrame {
    std::string error;          // empty when the figures hold
    double mapped_ms = -1;      // from the start to the window's first sample as mapped
    double finished_ms = -1;    // to its first sample showing the settled picture
    int pictures_before = 0;    // other pictures sampled between the two
    bool black_seen = false;    // a mapped sample whose rows were all black
};

// Watches for watch_s seconds from start_ns (monotonic) on `display`; the picture at the end is
// the settled one.
FirstFrame watch_first_frame(const std::string& display, const std::string& title, std::int64_t start_ns, double watch_s);

// The top-level window with this title on the display, or 0.
unsigned long find_window(void* display, const std::string& title);

}  // namespace armpanel
