// armpanel in a window, on the simulated card or, built with ARMPANEL_PHYSICAL_CARD, the real one.
#include <cstdio>
#include <cstdlib>

#include "backends/window/window_host.h"
#include "core/core.h"
#include "platform/card.h"
#include "platform/host.h"

#if ARMPANEL_PHYSICAL_CARD
#include "backends/physcard/physical_card.h"
#else
#include "backends/simcard/simulated_card.h"
#endif

namespace {

constexpr double kArmSpeed = 100.0;  // axis units per second of the simulated arm

// ARMPANEL_SCALE=N shows the frame N times enlarged; unset or invalid: fit the desktop.
int scale_from_environment() {
    const char* text = std::getenv("ARMPANEL_SCALE");
    if (!text) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 1 && n <= armpanel::kLargestScale ? static_cast<int>(n) : 0;
}

}  // namespace

int main() {
#if ARMPANEL_PHYSICAL_CARD
    static armpanel::PhysicalCard card;
    if (!card.ok()) {
        std::fprintf(stderr, "armpanel: %s\n", card.error().c_str());
        return 1;
    }
#else
    static armpanel::SimulatedCard card;
    card.set_speed(kArmSpeed);
#endif
    // static: the program ends through std::exit, which runs their destructors
    static armpanel::WindowHost window(scale_from_environment());
    if (!window.error().empty()) {
        std::fprintf(stderr, "armpanel: %s\n", window.error().c_str());
        return 1;
    }
    armpanel::set_card(&card);
    armpanel::set_host(&window);
    return armpanel::main();
}
