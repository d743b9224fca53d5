// The pieces the backgrounds are made of: the ground, bevelled panels, grooves and labels.
#pragma once

namespace armpanel {

constexpr int kArtGround = 0;        // screen ground around the panels
constexpr int kArtPanelFace = 8;     // face of every panel
constexpr int kArtPanelLight = 7;    // upper-left bevel of a panel
constexpr int kArtPanelDark = 0;     // lower-right bevel of a panel
constexpr int kArtPanelBevel = 2;    // bevel depth of a panel, pixels
constexpr int kArtTitleFace = 1;     // the title bar stands out in blue
constexpr int kArtTitleLight = 9;
constexpr int kArtCaption = 14;      // group captions
constexpr int kArtLabel = 15;        // row labels
constexpr int kArtHead = 11;         // column heads
constexpr int kArtShadow = 0;        // shadow of every text, one pixel right and down

void art_ground();
void art_panel(int x1, int y1, int x2, int y2);
// The title bar across the top: the machine on the left, the screen's name on the right.
void art_title(int x1, int y1, int x2, int y2, const char* screen);
// j as Text: 0 left edge at x, 1 centred on x, 2 right edge at x; y is the text's middle row.
void art_caption(int x, int y, const char* text);
void art_label(int x, int y, const char* text, int j);
void art_head(int x, int y, const char* text);
void art_label_in(int x, int y, const char* text, int j, int colour);
// Engraved lines that split a panel: dark, then light beside it.
void art_groove_h(int x1, int x2, int y);
void art_groove_v(int x, int y1, int y2);

}  // namespace armpanel
