// Where every widget of the two screens sits: one place for the screen builder, the background
// art (which must keep clear of these rectangles) and the tests.
#pragma once

namespace armpanel {

constexpr int kPictureButtonSide = 21;   // picture button: x2 = x1 + 21, y2 = y1 + 21
constexpr int kReadoutWidth = 33;        // readout frame: x2 = x1 + 33
constexpr int kReadoutHeight = 21;       // readout frame: y2 = y1 + 21
constexpr int kReadoutDigits = 3;        // every readout shows three digits
constexpr int kLampRadius = 4;
constexpr int kLampLitColour = 12;
constexpr int kControlArrowButtons = 20; // P[0..19] on the control screen
constexpr int kControlAxisRows = 6;      // arrow rows k = 0..5, one per axis
constexpr int kControlChoiceButtons = 9; // B[0..8] on the control screen
constexpr int kEditPictureButtons = 9;   // P[0..8] on the edit screen, a 3 x 3 grid
constexpr int kEditChoiceButtons = 6;    // B[0..5] on the edit screen
constexpr int kLampGroups = 3;           // L[0..8]: three groups of three
constexpr int kLampsPerGroup = 3;

struct ScreenRect {
    int x1, y1, x2, y2;  // both corners included
};

struct ScreenPoint {
    int x, y;
};

// L[k] on both screens: groups at x 22, 234 and 445, rows 20 pixels apart from y 91.
constexpr ScreenPoint lamp_centre(int k) {
    constexpr int xs[kLampGroups] = {22, 234, 445};
    return {xs[k / kLampsPerGroup], 91 + 20 * (k % kLampsPerGroup)};
}

// B[i] on both screens: groups at x 244 (0..2), 455 (3..5) and 32 (6..8), rows 20 apart.
constexpr ScreenRect choice_button(int i) {
    constexpr int xs[kLampGroups] = {244, 455, 32};
    const int x = xs[i / 3];
    const int y = 82 + 20 * (i % 3);
    return {x, y, x + 150, y + 17};
}

// E[i] on both screens: four stacked 40 apart from y 248, the fifth ("Exit") at y 428.
constexpr ScreenRect command_button(int i) {
    const int y = i < 4 ? 248 + 40 * i : 428;
    return {461, y, 593, y + 29};
}

constexpr ScreenRect readout_at(int x1, int y1) {
    return {x1, y1, x1 + kReadoutWidth, y1 + kReadoutHeight};
}

constexpr ScreenRect picture_button_at(int x1, int y1) {
    return {x1, y1, x1 + kPictureButtonSide, y1 + kPictureButtonSide};
}

// DA[0], the line count, on both screens.
constexpr ScreenRect lines_readout() { return readout_at(546, 176); }

// Control screen P[j]: six axis rows of arrow pairs, then the coupled pairs and the step/time pairs.
constexpr ScreenRect control_arrow(int j) {
    if (j < 2 * kControlAxisRows) return picture_button_at(148 + 60 * (j % 2), 204 + 30 * (j / 2));
    if (j < 16) return picture_button_at(148 + 60 * (j % 2), j < 14 ? 406 : 436);
    return picture_button_at(j % 2 == 0 ? 334 : 394, j < 18 ? 406 : 436);
}

// Control screen D[c][k], c = 0..2: the panel, simulator and feedback columns.
constexpr ScreenRect axis_readout(int c, int k) {
    constexpr int xs[3] = {172, 281, 374};
    return readout_at(xs[c], 204 + 30 * k);
}

// Control screen D[3][i]: mean, difference, step, time.
constexpr ScreenRect extra_readout(int i) {
    return readout_at(i < 2 ? 172 : 358, i % 2 == 0 ? 406 : 436);
}

// The lamp of timed recording, above E[0].
constexpr ScreenPoint aut_lamp_centre() { return {470, 232}; }

// Edit screen P[i]: three columns 57 apart, rows 21 apart (neighbours share one pixel row).
constexpr ScreenRect edit_picture(int i) {
    return picture_button_at(34 + 57 * (i / 3), 80 + 21 * (i % 3));
}

// Edit screen D[i][j]: the sequence table, rows 30 apart, columns 49 apart.
constexpr ScreenRect table_cell(int i, int j) { return readout_at(37 + 49 * j, 219 + 30 * i); }

// Edit screen LR[i], left of table row i.
constexpr ScreenPoint row_lamp_centre(int i) { return {23, 230 + 30 * i}; }

}  // namespace armpanel
