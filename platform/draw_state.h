// The current settings of the drawing services: colours, fill, line style and text style.
#pragma once

namespace armpanel {

struct DrawState {
    int colour;             // lines, outlines and text
    int fill_pattern;       // 0 fills with colour 0, anything else solid
    int fill_colour;
    int line_style;         // kept for the caller; every line draws solid, one pixel wide
    unsigned line_pattern;
    int line_thickness;
    int font;               // 0 the 8 x 8 bitmap font, any other the small font
    int direction;          // 1 reads upwards, anything else horizontal
    int size;               // magnification, at least 1
    int horiz;              // LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT
    int vert;               // BOTTOM_TEXT, CENTER_TEXT, TOP_TEXT
};

DrawState& draw_state();
// Settings in force after initgraph.
void draw_state_reset();
// Palette registers and hardware colour registers back to the standard set.
void palette_reset();
// The colour a fill paints with the current fill style.
int fill_paint_colour();

}  // namespace armpanel
