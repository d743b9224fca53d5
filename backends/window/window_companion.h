// A second window the window host serves beside the panel: it sees every event first, claiming
// those that are its own, and is given the time at every poll and card wait; it may draw only
// when told so (never inside a card wait, whose length must hold).
#pragma once
#include <cstdint>

union SDL_Event;

namespace armpanel {

class WindowCompanion {
public:
    virtual ~WindowCompanion() = default;
    // True when the event was the companion's (the panel then ignores it).
    virtual bool handle_event(const SDL_Event& e, std::int64_t now_us) = 0;
    virtual void tick(std::int64_t now_us, bool may_draw) = 0;
    // SDL is about to shut down: let go of every window and device.
    virtual void close() = 0;
};

}  // namespace armpanel
