// The two screens: widget arrays, layout, backgrounds and button pictures.
#pragma once
#include "state/state.h"
#include "obj3/obj3.h"
#include "screens/layout.h"

namespace armpanel {

// Widget arrays, each as large as the screen that uses most of it.
constexpr int kPictureButtons = kControlArrowButtons;
constexpr int kCommandButtons = 5;
constexpr int kChoiceButtons = kControlChoiceButtons;
constexpr int kTableRows = kWindowRows;   // the sequence table, one row per line shown
constexpr int kTableColumns = kAxes + 2;  // line number, six axes, time
constexpr int kTableTimeColumn = kTableColumns - 1;
constexpr int kLamps = kLampGroups * kLampsPerGroup;
constexpr int kArrowPictures = 2;
constexpr int kPlayPictures = kEditPictureButtons;
constexpr int kScreenLabelCapacity = 14;  // characters of the start/stop and edit button labels
constexpr int kPictureNameCapacity = 14;  // buffer the "r%d.bmp" names are formatted into
static_assert(kEditPictureButtons <= kPictureButtons && kEditChoiceButtons <= kChoiceButtons);
static_assert(kControlAxisRows == kAxes, "the control screen has a row for each axis");

// Readout colours: the control screen's, and the sequence table's digits by column. Column 0
// is drawn in one colour when the screen is built and in another once the rows are updated.
constexpr int kControlReadoutColour = 11;
constexpr int kTableIndexBuiltColour = 12;
constexpr int kTableIndexColour = 13;
constexpr int kTableCurrentRowColour = 12;
constexpr int kTableAxisColour = 10;
constexpr int kTableTimeColour = 14;
constexpr int kReadoutFaceColour = 8;   // dark grey
constexpr int kReadoutBevelColour = 10; // light green

// A readout frame with black upper-left bevel, dark-grey face and a lower-right bevel in
// `bevel`, showing `value` in `colour`; drawn, or only set up (a table row past the end of the
// sequence).
void readout(Display& d, ScreenRect r, int value, int colour, bool draw = true, int bevel = kReadoutBevelColour);
// A bevelled picture button, drawn.
void picture_button(PulGraf& b, ScreenRect r, const Palette& pul, const Palette& bmp, const Image& im);

extern Mouse M;
extern PulGraf P[kPictureButtons];
extern PulText E[kCommandButtons];
extern PulText B[kChoiceButtons];
extern Display D[kTableRows][kTableColumns];
extern Display DA[2];
extern Led L[kLamps];
extern Led AUT;
extern Led LR[kTableRows];
extern Image frec[kArrowPictures];
extern Image rr[kPlayPictures];

// The lamps L[0..8] by what they show. Both screens: the screen shown and the pause. Control
// screen: what drives the arm and which pose is recorded. Edit screen: the play mode, and the
// lamps of New, Load and Save (the second group) while those run.
inline Led& control_lamp(int con) { return L[con]; }
inline Led& play_lamp(int pla) { return L[pla]; }
inline Led& source_lamp(int acq) { return L[kLampsPerGroup + acq]; }
inline Led& new_lamp() { return L[kLampsPerGroup]; }
inline Led& load_lamp() { return L[kLampsPerGroup + 1]; }
inline Led& save_lamp() { return L[kLampsPerGroup + 2]; }
inline Led& screen_lamp(int mod) { return L[2 * kLampsPerGroup + mod]; }
inline Led& pause_lamp() { return L[2 * kLampsPerGroup + 2]; }

// The mean and the difference of axes 3 and 4, the first two extra readouts.
inline int coupled_mean(const pos& p) { return (p.a[3] + p.a[4]) / 2; }
inline int coupled_difference(const pos& p) { return p.a[3] > p.a[4] ? p.a[3] - p.a[4] : p.a[4] - p.a[3]; }

void Disegna();
void Sfondo();
void CaricaBmp();

}  // namespace armpanel
