/*
 * Keeps the one set of drawing settings: the setters here write it, and drawing code such as
 * fillellipse reads it through draw_state().
 */
#include "platform/draw_state.h"

#include "platform/graphics.h"

namespace armpanel {
namespace {

constexpr int kDefaultColour = 15;  // the mode's highest colour, as after initgraph
// Serves as both the initial state and the reset value, so the two cannot differ.
constexpr DrawState kDefaults{kDefaultColour, 1, kDefaultColour, 0, 0xFFFFu, 1,
                              DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};

DrawState state = kDefaults;

}  // namespace

DrawState& draw_state() { return state; }
void draw_state_reset() { state = kDefaults; }
int fill_paint_colour() { return state.fill_pattern == 0 ? 0 : state.fill_colour; }

// Only the low four bits count: 16 becomes 0 and -1 becomes 15.
void setcolor(int colour) { state.colour = colour & 15; }
int getcolor() { return state.colour; }

void setlinestyle(int style, unsigned pattern, int thickness) {
    state.line_style = style;
    state.line_pattern = pattern;
    state.line_thickness = thickness;
}

void setfillstyle(int pattern, int colour) {
    state.fill_pattern = pattern;
    state.fill_colour = colour & 15;
}

}  // namespace armpanel
