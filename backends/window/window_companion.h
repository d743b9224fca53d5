// A second window the window host serves beside the panel: it sees every event first, claiming
// those that are its own, and is given the time at every poll and card wait, with the time it
// may spend drawing (inside a card wait what is left of it, so that the wait keeps its length).
#pragma once
#include <cstdint>
#include <limits>

union SDL_Event;

namespace armpanel {

constexpr std::int64_t kDrawNothing = 0;
constexpr std::int64_t kDrawAnyTime = std::numeric_limits<std::int64_t>::max();  // no card waits to keep
constexpr std::int64_t kNothingDue = std::numeric_limits<std::int64_t>::max();   // wants no time of its own

class WindowCompanion {
public:
    virtual ~WindowCompanion() = default;
    // True when the event was the companion's (the panel then ignores it).
    virtual bool handle_event(const SDL_Event& e, std::int64_t now_us) = 0;
    // Time passes; the companion may draw for up to draw_budget_ns.
    virtual void tick(std::int64_t now_us, std::int64_t draw_budget_ns) = 0;
    // When it next wants a tick (microseconds of the times it is given), or kNothingDue: the
    // host sleeps until then unless input or its own work comes first.
    virtual std::int64_t next_tick_us() const = 0;
    // True while it reads a device whose input comes only through SDL's fetching (a gamepad).
    virtual bool reads_devices() const = 0;
    // True while a drag begun in it follows the pointer, wherever the pointer goes.
    virtual bool dragging() const = 0;
    // Its window shown again and brought to the front, after the user closed it.
    virtual void show_again() = 0;
    // SDL is about to shut down: let go of every window and device.
    virtual void close() = 0;
};

}  // namespace armpanel
