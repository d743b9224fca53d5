// Builds the current screen's widgets over its background: the control screen or the edit screen.
#include "core/core.h"
#include "state/state.h"
#include "screens/layout.h"
#include "screens/screens.h"

namespace armpanel {

namespace {

constexpr int kCommandLabels = 4;        // E[0..3] labels of each screen

// j is 1 for the command buttons E and 0 for the choice buttons B; the other flags are the same
// for every text button.
void text_button(PulText& b, ScreenRect r, const char* label, int j, const Palette& pul) {
    b.SetShow(r.x1, r.y1, r.x2, r.y2, 1, 0, 1, label, j, 1, 0, 0, 0, pul);
}

void lamp_off(Led& led, ScreenPoint c) { led.SetShow(c.x, c.y, kLampRadius, kLampLitColour, 0); }

void control_screen(const Palette& pul, const Palette& bmp, const char (*strs)[kScreenLabelCapacity + 1]) {
    static const char* const kChoiceLabels[kControlChoiceButtons] = {
        "Buttons", "Simulator", "Robot Feedback", "Robot Controllo", "Edit Sequence", "Pause",
        "Open Buttons", "Close Buttons", "Simulator"};

    // Even buttons are the left of a pair and take frec[0], odd ones the right and take frec[1].
    // P[7], for example, sits in row 3 at (208, 294) with frec[1].
    for (int j = 0; j < kControlArrowButtons; j++)
        picture_button(P[j], control_arrow(j), pul, bmp, frec[j % 2]);
    for (int k = 0; k < kControlAxisRows; k++) {
        readout(D[0][k], axis_readout(0, k), pan.a[k], kControlReadoutColour);
        readout(D[1][k], axis_readout(1, k), sim.a[k], kControlReadoutColour);
        readout(D[2][k], axis_readout(2, k), ret.a[k], kControlReadoutColour);
    }
    // The order must match extra_readout: 0 and 1 form the left column, 2 and 3 the right. With i
    // = 1 the loop builds D[3][1] from the difference at (172, 436) and D[3][3] from tim at (358,
    // 436).
    const int extras[4] = {coupled_mean(pan), coupled_difference(pan), inc, tim};
    for (int i = 0; i < 2; i++) {
        readout(D[3][i], extra_readout(i), extras[i], kControlReadoutColour);
        readout(D[3][2 + i], extra_readout(2 + i), extras[2 + i], kControlReadoutColour);
    }
    readout(DA[0], lines_readout(), nli, kControlReadoutColour);
    for (int i = 0; i < kCommandLabels; i++) text_button(E[i], command_button(i), strs[i], 1, pul);
    text_button(E[4], command_button(4), "Exit", 1, pul);
    for (int i = 0; i < kControlChoiceButtons; i++)
        text_button(B[i], choice_button(i), kChoiceLabels[i], 0, pul);
    lamp_off(AUT, aut_lamp_centre());
    control_lamp(CON).Accendi();
    source_lamp(ACQ).Accendi();
    screen_lamp(MOD).Accendi();
}

void edit_screen(const Palette& pul, const Palette& bmp, const char (*strp)[kScreenLabelCapacity + 1]) {
    static const char* const kChoiceLabels[kEditChoiceButtons] = {
        "New", "Load", "Save", "Robot Control", "Edit Sequence", "Pause"};

    // i is the grid column and j the row, as in edit_picture: i = 1, j = 2 gives P[5] with rr[5]
    // at (91, 122).
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            picture_button(P[3 * i + j], edit_picture(3 * i + j), pul, bmp, rr[3 * i + j]);
    for (int i = 0; i < kCommandLabels; i++) text_button(E[i], command_button(i), strp[i], 1, pul);
    for (int i = 0; i < kTableRows; i++) lamp_off(LR[i], row_lamp_centre(i));
    for (int i = 0; i < kTableRows; i++) {
        const int line = pin + i;
        for (int j = 0; j < kTableColumns; j++) {
            const int colour = j == 0 ? kTableIndexBuiltColour : j == kTableTimeColumn ? kTableTimeColour : kTableAxisColour;
            const ScreenRect r = table_cell(i, j);
            // rec is read only for lines below nli. Column 0 shows the line index itself, so the
            // axis values are shifted by one: column 1 shows a[0].
            if (line < nli) {
                const int value = j == 0 ? line : j == kTableTimeColumn ? rec[line].t : rec[line].a[j - 1];
                readout(D[i][j], r, value, colour);
            } else {
                // A row past the end is an empty frame.
                readout(D[i][j], r, 0, colour, false);
                // With draw false, readout goes through Display::Set instead of SetShow. The cell
                // thus has its rectangle and colours before this call, and the 0 is just a filler
                // value.
                D[i][j].Cancella();
            }
        }
    }
    AggDisplay();
    // An empty sequence has no current line to mark. Otherwise lis must lie from pin to pin +
    // kTableRows - 1, or the index leaves the rows of LR; lis = 12 with pin = 10 picks LR[2].
    if (nli != 0) LR[lis - pin].Accendi();
    readout(DA[0], lines_readout(), nli, kControlReadoutColour);
    text_button(E[4], command_button(4), "Exit", 1, pul);
    for (int i = 0; i < kEditChoiceButtons; i++)
        text_button(B[i], choice_button(i), kChoiceLabels[i], 0, pul);
    play_lamp(PLA).Accendi();
    screen_lamp(MOD).Accendi();
}

}  // namespace

void Disegna() {
    const Palette pul = kGreyButtonColours;
    const Palette bmp = kPictureColourMap;
    // Each label goes to the E button of the same index, so the order here is the order on the
    // screen. "Exit" is not listed because both builders add it themselves as E[4].
    const char strs[kCommandLabels][kScreenLabelCapacity + 1] = {"Start", "Stop", "Save", "Reset"};
    const char strp[kCommandLabels][kScreenLabelCapacity + 1] = {"Edit", "Delete", "Insert", "Append"};

    M.DC();
    // Both screens share the lamps L, so they are set up here, ahead of the builder that calls
    // Accendi on the selected lamps as its last step.
    for (int k = 0; k < kLamps; k++) lamp_off(L[k], lamp_centre(k));
    // Any MOD other than kControlScreen builds the edit screen.
    if (MOD == kControlScreen)
        control_screen(pul, bmp, strs);
    else
        edit_screen(pul, bmp, strp);
    M.AC();
}

}  // namespace armpanel
