/*
 * Turns a colour number into RGB through two tables: registers picks one of 64 hardware entries,
 * and hardware holds its six-bit intensities. setpalette changes the first table and setrgbpalette
 * the second, so frame_colour sees either change at its next call.
 */
#include <array>
#include <cstdint>

#include "platform/draw_state.h"
#include "platform/frame.h"
#include "platform/graphics.h"

namespace armpanel {
namespace {

constexpr int kHardwareColours = 64;  // six-bit colour registers of the display
constexpr int kIntensityMax = 63;     // six-bit intensity

// Colour number -> hardware register after power-on.
constexpr std::uint8_t kDefaultRegisters[kColours] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct Rgb6 {
    std::uint8_t r, g, b;
};

// The standard 64-colour set: bits 2,1,0 give 42 of red, green, blue, bits 5,4,3 another 21.
constexpr Rgb6 standard_colour(int v) {
    // For 20, bits 4 and 2 are set: red 42, green 21, blue 0. With both bits of a colour set, the
    // sum is 63, the full intensity.
    auto level = [v](int high, int low) {
        return static_cast<std::uint8_t>(((v >> high) & 1) * 42 + ((v >> low) & 1) * 21);
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

constexpr std::array<Rgb6, kHardwareColours> kStandardSet = [] {
    std::array<Rgb6, kHardwareColours> set{};
    for (int n = 0; n < kHardwareColours; ++n) set[static_cast<std::size_t>(n)] = standard_colour(n);
    return set;
}();

std::array<std::uint8_t, kColours> registers = std::to_array(kDefaultRegisters);
std::array<Rgb6, kHardwareColours> hardware = kStandardSet;

// Adding half the divisor rounds to nearest: 21 gives 85, 42 gives 170 and 63 gives 255.
std::uint8_t to_eight_bits(int v) { return static_cast<std::uint8_t>((v * 255 + kIntensityMax / 2) / kIntensityMax); }

}  // namespace

void palette_reset() {
    registers = std::to_array(kDefaultRegisters);
    hardware = kStandardSet;
}

Rgb frame_colour(int colour) {
    const Rgb6& h = hardware[registers[colour & 15]];
    return {to_eight_bits(h.r), to_eight_bits(h.g), to_eight_bits(h.b)};
}

void setpalette(int colournum, int colour) {
    if (colournum < 0 || colournum >= kColours) return;
    registers[static_cast<std::size_t>(colournum)] = static_cast<std::uint8_t>(colour & kIntensityMax);
    frame_touch();
}

// Here colournum is a hardware entry, not a colour number: after a reset, colour 6 is changed
// through entry 20. Every colour mapped to that entry changes with it.
void setrgbpalette(int colournum, int red, int green, int blue) {
    if (colournum < 0 || colournum >= kHardwareColours) return;
    hardware[static_cast<std::size_t>(colournum)] = {static_cast<std::uint8_t>(red & kIntensityMax), static_cast<std::uint8_t>(green & kIntensityMax),
                           static_cast<std::uint8_t>(blue & kIntensityMax)};
    frame_touch();
}

}  // namespace armpanel
