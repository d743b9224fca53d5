// edit2.gif: the edit screen's panels, table heads and labels, clear of every widget.
#include "screens/layout.h"
#include "tools/art.h"
#include "tools/panel_art.h"

namespace armpanel {

void draw_edit_background() {
    art_ground();
    art_title(6, 6, 633, 42, "Sequence editor");

    // Picture buttons: playback modes, moves through the sequence; then file and screen groups.
    art_panel(6, 50, 70, 151);
    art_caption(16, 64, "Play");
    art_panel(78, 50, 210, 151);
    art_caption(90, 64, "Go to line");
    art_panel(218, 50, 424, 151);
    art_caption(230, 64, "Sequence file");
    art_panel(432, 50, 633, 151);
    art_caption(441, 64, "Screen and pause");

    // The table: a row lamp, the line number, the six axes and the time of each line.
    art_panel(6, 158, 424, 473);
    art_caption(18, 172, "Sequence");
    const char* const heads[8] = {"Line", "Ax 0", "Ax 1", "Ax 2", "Ax 3", "Ax 4", "Ax 5", "Time"};
    for (int j = 0; j < 8; j++) {
        const ScreenRect r = table_cell(0, j);
        art_head((r.x1 + r.x2) / 2 + 1, r.y1 - 14, heads[j]);
    }

    // The line count and the editing buttons.
    art_panel(432, 158, 633, 473);
    art_caption(444, 168, "Editing");
    const ScreenRect lines = lines_readout();
    art_label(452, (lines.y1 + lines.y2) / 2 + 1, "Lines", 0);
    art_groove_h(438, 627, (command_button(3).y2 + command_button(4).y1) / 2);
}

}  // namespace armpanel
