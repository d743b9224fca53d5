// The program's whole run-time state: plain globals, each defined once in state.cpp. It sits
// below every other folder of the program, so that each of them may read and change it.
#pragma once
#include "state/pos.h"

namespace armpanel {

constexpr int kSequenceLines = 500;    // lines the sequence holds
constexpr int kFileBaseCapacity = 9;   // characters of NomeS (8 typed, room kept as declared)
constexpr int kStepMin = 1;            // jog step limits
constexpr int kStepMax = 10;
constexpr int kStepAtReset = 5;
constexpr int kLineTimeMax = 255;      // seconds, the time byte
constexpr double kSamplePeriodS = 0.5; // automatic recording
constexpr double kDefaultDwellS = 0.5; // playback of a line with time 0
constexpr int kWindowRows = 8;         // lines shown on the edit screen
constexpr int kPlayOnce = 0;           // values of PLA
constexpr int kPlayLoop = 1;
constexpr int kPlayStopped = 2;

extern int CON;   // 0 panel open loop, 1 panel closed loop, 2 simulator
extern int ACQ;   // recorded pose: 0 pan, 1 sim, 2 ret
extern int MOD;   // 0 control screen, 1 edit screen
extern int PLA;   // kPlayOnce, kPlayLoop or kPlayStopped
extern int PAU;   // pause flag
extern int inc;   // jog step
extern int tim;   // time byte of lines recorded by hand
extern int nli;   // lines in the sequence
extern int aut;   // automatic recording on
extern int nim;   // samples since automatic recording started
extern int lis;   // current line
extern int pin;   // first line of the edit screen's window
extern char NomeS[kFileBaseCapacity + 1];
extern long t1;
extern long t2;
extern pos tem, pan, sim, ret;
extern pos rec[kSequenceLines];

}  // namespace armpanel
