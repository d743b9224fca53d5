// pannell2.gif: the control screen's panels and labels, clear of every widget.
#include <cstdio>
#include "screens/layout.h"
#include "tools/art.h"
#include "tools/panel_art.h"

namespace armpanel {

void draw_control_background() {
    art_ground();
    art_title(6, 6, 633, 42, "Control panel");

    // The three choice groups: what drives the arm, which pose is recorded, screen and pause.
    art_panel(6, 50, 210, 151);
    art_caption(18, 64, "Arm driven by");
    art_panel(218, 50, 424, 151);
    art_caption(230, 64, "Pose to record");
    art_panel(432, 50, 633, 151);
    art_caption(441, 64, "Screen and pause");

    // Axis rows: the jog arrows around the panel pose, then the simulator and feedback columns.
    art_panel(6, 158, 424, 473);
    art_caption(18, 172, "Axes");
    const ScreenRect arrows = control_arrow(0);
    art_head((arrows.x1 + control_arrow(1).x2) / 2 + 1, 192, "Panel");
    const ScreenRect simulator = axis_readout(1, 0);
    art_head((simulator.x1 + simulator.x2) / 2 + 1, 192, "Simulator");
    // Right-aligned with the arrows below it, as centred it would run into the panel's edge.
    art_label_in(control_arrow(17).x2, 192, "Feedback", 2, kArtHead);
    for (int k = 0; k < kControlAxisRows; k++) {
        char name[8];
        std::snprintf(name, sizeof name, "Axis %d", k);
        const ScreenRect r = axis_readout(0, k);
        art_label(24, (r.y1 + r.y2) / 2 + 1, name, 0);
    }

    // Coupled axes 3 and 4, then the jog step and the time of a recorded line.
    art_groove_h(12, 418, 390);
    art_groove_v(244, 396, 467);
    const char* const coupled[2] = {"Mean of 3,4", "Diff of 3,4"};
    const char* const settings[2] = {"Jog step", "Line time"};
    for (int i = 0; i < 2; i++) {
        const ScreenRect r = extra_readout(i);
        art_label(24, (r.y1 + r.y2) / 2 + 1, coupled[i], 0);
        art_label(control_arrow(16).x1 - 8, (r.y1 + r.y2) / 2 + 1, settings[i], 2);
    }

    // Recording: the line count, the timed-recording lamp and the command buttons.
    art_panel(432, 158, 633, 473);
    art_caption(444, 168, "Recording");
    const ScreenRect lines = lines_readout();
    art_label(452, (lines.y1 + lines.y2) / 2 + 1, "Lines", 0);
    const ScreenPoint aut = aut_lamp_centre();
    art_label(aut.x + kLampRadius + 8, aut.y, "Timed recording", 0);
    art_groove_h(438, 627, (command_button(3).y2 + command_button(4).y1) / 2);
}

}  // namespace armpanel
