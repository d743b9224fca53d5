// The program's whole run-time state: plain globals, each defined once in state.cpp. It sits
// below every other folder of the program, so that each of them may read and change it.
#pragma once
#include "state/pos.h"

namespace armpanel {

constexpr int kFileBaseCapacity = 9;   // characters of NomeS (8 typed, room kept as declared)
constexpr int kStepMin = 1;            // jog step limits
constexpr int kStepMax = 10;
constexpr int kStepAtReset = 5;
constexpr int kLineTimeMax = 255;      // seconds, the time byte
constexpr double kSamplePeriodS = 0.5; // automatic recording
constexpr int kWindowRows = 8;         // lines shown on the edit screen
constexpr int kPlayOnce = 0;           // values of PLA
constexpr int kPlayLoop = 1;
constexpr int kPlayStopped = 2;
constexpr int kOpenLoop = 0;           // values of CON: the panel drives the arm, open loop
constexpr int kClosedLoop = 1;         // the panel, closed loop
constexpr int kSimulatorDrives = 2;    // the simulator
constexpr int kRecordPanel = 0;        // values of ACQ: the pose a line records is pan
constexpr int kRecordSimulator = 1;    // sim
constexpr int kRecordFeedback = 2;     // ret
constexpr int kControlScreen = 0;      // values of MOD
constexpr int kEditScreen = 1;

extern int CON;   // kOpenLoop, kClosedLoop or kSimulatorDrives
extern int ACQ;   // recorded pose: kRecordPanel, kRecordSimulator or kRecordFeedback
extern int MOD;   // kControlScreen or kEditScreen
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
