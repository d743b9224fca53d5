// The action codes that Azione carries out: every key, button and picture of both screens asks
// for one of these.
#pragma once

namespace armpanel {

constexpr int kActNone = -1;        // no key, no hit
constexpr int kActMouseShape = -2;  // the next mouse pointer

// Control screen. Codes 0 to 11 jog one axis: axis code / 2, odd codes up, even codes down.
constexpr int kActJogFirst = 0;
constexpr int kActJogLast = 11;
constexpr int jog_down(int axis) { return kActJogFirst + 2 * axis; }
constexpr int jog_up(int axis) { return kActJogFirst + 2 * axis + 1; }
// Axes 3 and 4 together, or apart (axis 3 one way, axis 4 the other).
constexpr int kActTogetherDown = 12;
constexpr int kActTogetherUp = 13;
constexpr int kActApartDown = 14;  // axis 3 down, axis 4 up
constexpr int kActApartUp = 15;    // axis 3 up, axis 4 down
constexpr int kActStepDown = 16;   // the jog step
constexpr int kActStepUp = 17;
constexpr int kActTimeDown = 18;   // the time of a line recorded by hand
constexpr int kActTimeUp = 19;
constexpr int kActStartRecording = 20;  // timed recording, a line every half second
constexpr int kActStopRecording = 21;
constexpr int kActRecordLine = 22;
constexpr int kActReset = 23;
constexpr int kActExit = 24;
constexpr int kActRecordPanel = 25;     // which pose a recorded line takes: 25 + ACQ
constexpr int kActRecordSimulator = 26;
constexpr int kActRecordFeedback = 27;
constexpr int kActControlScreen = 28;   // 28 + MOD
constexpr int kActEditScreen = 29;
constexpr int kActPause = 30;
constexpr int kActOpenLoop = 31;        // what drives the arm: 31 + CON
constexpr int kActClosedLoop = 32;
constexpr int kActSimulatorDrives = 33;

// Edit screen.
constexpr int kActEditFirst = 34;
constexpr int kActPlayOnce = 34;        // 34 + PLA
constexpr int kActPlayLoop = 35;
constexpr int kActPlayStop = 36;
constexpr int kActFirstLine = 37;
constexpr int kActPageUp = 38;
constexpr int kActLineUp = 39;
constexpr int kActLastLine = 40;
constexpr int kActPageDown = 41;
constexpr int kActLineDown = 42;
constexpr int kActEditLine = 43;
constexpr int kActDeleteLine = 44;
constexpr int kActInsertLine = 45;
constexpr int kActAppendLine = 46;
constexpr int kActEditExit = 47;
constexpr int kActNewSequence = 48;
constexpr int kActLoad = 49;
constexpr int kActSave = 50;
// The edit screen's own codes for the screen choice and the pause: 28 to 30 moved up by 23.
constexpr int kActEditControlScreen = 51;
constexpr int kActEditEditScreen = 52;
constexpr int kActEditPause = 53;
constexpr int kActAliasShift = kActEditControlScreen - kActControlScreen;
constexpr int kActLast = kActEditPause;

}  // namespace armpanel
